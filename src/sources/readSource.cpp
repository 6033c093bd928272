#include "sources/readSource.h"

#include <cstdio>

Phase readPhase(Program&) { return Phase::End; }

int runIndexCommand(const std::vector<std::string>&) {
  std::fputs("mavrino: --index is not available yet\n", stderr);
  return 1;
}
