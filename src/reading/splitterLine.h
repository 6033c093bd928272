// How the reading pass sees a line: the text its splitters test and the
// display lines it needs beyond one.
#pragma once
#include <cstdint>
#include <string_view>

#include "core/namespaces.h"
#include "reading/lineReader.h"

namespace mavrino::reading {

// The text the splitters see of a line and the display lines it needs
// beyond one: a line wider than a screen row loses its outer blanks.
struct SplitterLine {
  std::string_view text;
  std::int64_t extraLines = 0;
};
SplitterLine splitterLine(const SourceLine& line);

}  // namespace mavrino::reading
