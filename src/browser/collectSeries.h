// Collect mode of the browser: the names of a file series, found silently.
#pragma once
#include <string_view>

#include "core/namespaces.h"
#include "program/Program.h"

namespace mavrino::browser {

// Fills `seriesList` (entry 0 unused) and `seriesFileCount` with the files
// of the directory of `pathParts.spec` that match its name pattern and the
// series filter, in directory order.
void collectSeries(Program& program);
// A name pattern with "*" and "?", letters compared without regard to case;
// "NAME.*" also takes NAME without an extension.
bool matchesPattern(std::string_view name, std::string_view pattern);

}  // namespace mavrino::browser
