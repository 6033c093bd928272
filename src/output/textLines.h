// Text files read line by line: lines end at CR LF, CR or LF.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/namespaces.h"

namespace mavrino::output {

std::vector<std::string> splitLines(std::string_view bytes);
// The same lines, each ended by LF, as the program writes text files.
std::string withLfLineEnds(std::string_view bytes);

}  // namespace mavrino::output
