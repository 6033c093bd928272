#include "reading/splitterLine.h"

#include "core/namespaces.h"
#include "core/text.h"
#include "reading/displayLines.h"

namespace mavrino::reading {

namespace {

// A wide line: the header tests see it without its outer blanks, and it
// counts once more for each row it needs, plus one. A line of ASCII
// without a TAB is a column a byte, which the reader has already seen;
// only other lines are measured, in one walk each.
SplitterLine wideLine(const SourceLine& line) {
  const bool plain = !line.hasTab && !line.hasHighByte;
  Charset cs = plain ? Charset::Cp437 : charsetOf(line.text);
  auto columnsOf = [&](std::string_view t) { return plain ? t.size() : lineColumns(t, cs); };
  auto extra = static_cast<std::size_t>(line.length) - line.text.size();  // an overlong line's tail
  if (columnsOf(line.text) + extra <= displayColumns) return {line.text, 0};
  std::string_view text = line.text;
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (extra == 0 && !text.empty() && text.back() == ' ') text.remove_suffix(1);
  auto columns = static_cast<std::int64_t>(columnsOf(text) + extra);
  return {text, (columns + 79) / 80 + 1};
}

}  // namespace

// Only a line of more than 10 bytes can be wider than 80 columns, and
// below 81 bytes only through a TAB.
SplitterLine splitterLine(const SourceLine& line) {
  if (line.length <= 10 || (line.length <= 80 && !line.hasTab)) return {line.text, 0};
  return wideLine(line);
}

}  // namespace mavrino::reading
