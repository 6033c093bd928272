#include "sources/fileSeries.h"

void enterSeries(Program&) {}

std::string seriesFileName(const Program& program, std::int64_t n) {
  if (n < 1 || n >= static_cast<std::int64_t>(program.seriesList.size())) return "";
  return program.state.seriesDir + program.seriesList[static_cast<std::size_t>(n)];
}
