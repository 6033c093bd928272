/*
 * Cuts source lines into screen lines, with a short way for plain ASCII of at most 80 bytes and
 * TAB expansion plus width-based cutting for the rest.
 */
#include "sources/displayLines.h"

#include "core/namespaces.h"

namespace mavrino::sources {

std::size_t lineColumns(std::string_view line, Charset charset) {
  return expandedWidth(line, charset);
}

namespace {

// Plain ASCII needs no decoding: a byte is a column.
bool isShortAscii(std::string_view line) {
  if (line.size() > displayColumns) return false;
  for (char c : line)
    if (static_cast<unsigned char>(c) >= 0x80 || c == '\t') return false;
  return true;
}

}  // namespace

void appendDisplayLines(std::vector<std::string>& lines, std::string_view line, Charset charset) {
  if (isShortAscii(line)) {
    lines.emplace_back(line);
    return;
  }
  std::string text = expandTabs(line, charset);
  // A view into text, which must outlive the loop. A line of 200 ASCII characters gives pieces of
  // 80, 80 and 40; each piece takes at least one byte, so the loop ends.
  std::string_view rest = text;
  do {
    std::string piece = cutToWidth(rest, displayColumns, charset);
    if (piece.empty()) piece = std::string(rest.substr(0, 1));  // never stall on a bad byte
    rest.remove_prefix(piece.size());
    lines.push_back(std::move(piece));
  } while (!rest.empty());
}

std::string firstDisplayLine(std::string_view line, Charset charset) {
  return trimRight(cutToWidth(expandTabs(line, charset), displayColumns, charset));
}

}  // namespace mavrino::sources
