// What the bottom row shows, as the functions of program/bottomRow.h drew
// it: the viewer's status line with the count it showed, a prompt, a
// message, a note or the busy marker. The screens ask it what stands on the
// row instead of reading the row back.
#pragma once
#include <cstdint>

#include "core/namespaces.h"

namespace mavrino::program {

enum class RowShows {
  Other,       // anything the record did not draw, or a row written to since
  StatusLine,  // the viewer's status line
  Prompt,      // a prompt, with the answer typed after it
  Message,     // a message that waits for a key
  Note,        // a message that stands until the next key, which brings the status line back
  Busy,        // the busy marker
};

struct BottomRowRecord {
  RowShows shows = RowShows::Other;
  // The status line's item count as drawn, and whether it had its "+".
  std::int64_t count = 0;
  bool growing = false;
  // The row drawn on and the console's count of writes to it just after:
  // a write since then, by anyone, means the row shows something else.
  int row = 0;
  std::uint64_t writes = 0;
};

}  // namespace mavrino::program
