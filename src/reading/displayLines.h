// A source line as the screen shows it: TABs expanded to multiples of 8
// columns, then cut into display lines of 80 columns. The charset is that
// of the whole item, so one item is never shown half in each.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/TextBuffer.h"
#include "core/namespaces.h"
#include "core/text.h"

namespace mavrino::reading {

inline constexpr std::size_t displayColumns = 80;

// Columns of the line once its TABs are expanded.
std::size_t lineColumns(std::string_view line, Charset charset);
// Appends the display lines of one source line (an empty line gives one).
void appendDisplayLines(TextBuffer& lines, std::string_view line, Charset charset);
// The same for a paragraph: cut at the last blank that lets a row fit
// (the blanks there dropped), a word longer than a row cut as above.
void appendWrappedLines(TextBuffer& lines, std::string_view line, Charset charset);
// The display lines of one source line that comes in pieces (a line too
// long to hold whole), the same as appendDisplayLines makes of the whole
// line. A piece may end anywhere, inside a character too. All rows but the
// last of what has come are final; the last waits for more.
class DisplayLineCutter {
 public:
  DisplayLineCutter(TextBuffer& lines, Charset charset) : lines_(lines), charset_(charset) {}
  void add(std::string_view piece);
  // The line has ended: its last row goes in.
  void finish();
  // A UTF-8 line held a byte that is not UTF-8; nothing more is cut.
  bool notUtf8() const { return notUtf8_; }
  void reset();

 private:
  void cutRows(std::string_view text, bool last);
  void cutPlainRows(std::string_view text, bool last);

  TextBuffer& lines_;
  Charset charset_;
  std::string row_;  // the unfinished last row, its TABs expanded
  std::string cut_;  // the start of a character that the piece cut in two
  bool notUtf8_ = false;
  bool anyRow_ = false;
};

// The first display line of a source line, trailing blanks removed.
std::string firstDisplayLine(std::string_view line, Charset charset);

}  // namespace mavrino::reading
