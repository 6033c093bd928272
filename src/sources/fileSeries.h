// File series: a set of files of one directory read one after the other.
#pragma once
#include <cstdint>
#include <string>

#include "core/namespaces.h"
#include "program/Program.h"

namespace mavrino::sources {

// Builds the series (`seriesFileNo` 1) or picks file `seriesFileNo`; the
// name to read, or a browse pattern, comes back in `pathParts.spec`.
void enterSeries(Program& program);
// The full DOS name of file n of the series.
std::string seriesFileName(const Program& program, std::int64_t n);

}  // namespace mavrino::sources
