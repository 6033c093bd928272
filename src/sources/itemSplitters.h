// The two ways a mail or news file is cut into items during the reading
// pass: News/Mail ends an item at a line of a single period; poor-format
// mail starts one at each new complete set of header lines.
#pragma once
#include <cstdint>
#include <string_view>

#include "core/namespaces.h"
#include "program/Program.h"
#include "sources/indexLine.h"

namespace mavrino::sources {

using namespace mavrino::core;
using namespace mavrino::platform;
using namespace mavrino::program;
using namespace mavrino::browser;

// Working fields of one reading pass.
struct ReadingPass {
  HeaderLines header;
  std::int64_t fieldCount = 0;
  int headerDone = 0;
  int firstHeaderSeen = 0;
  std::int64_t blankRun = 0;
  std::int64_t lastBlankPos = 1;
  // Where the current line begins (from 1), for the poor-format splitter.
  std::int64_t lineStart = 1;
  // Poor-format mail: the first header line counted since the last complete
  // set (0 for none), and the position after the line that completed it.
  std::int64_t setStart = 0;
  std::int64_t lastSetEnd = 0;
};

// One line of the source; `positionAfter` is where the next line begins (from 1).
void splitNewsMail(Program& program, ReadingPass& pass, std::string_view line,
                   std::int64_t positionAfter);
void splitPoorFormat(Program& program, ReadingPass& pass, std::string_view line,
                     std::int64_t positionAfter);

}  // namespace mavrino::sources
