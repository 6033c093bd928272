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

void appendWrappedLines(std::vector<std::string>& lines, std::string_view line, Charset charset) {
  if (isShortAscii(line)) {
    lines.emplace_back(line);
    return;
  }
  std::string text = expandTabs(line, charset);
  std::string_view rest = text;
  do {
    std::string piece = cutToWidth(rest, displayColumns, charset);
    if (piece.empty()) piece = std::string(rest.substr(0, 1));  // never stall on a bad byte
    std::size_t take = piece.size();
    if (take < rest.size() && rest[take] != ' ') {
      // The row ends inside a word: it goes to the next row, unless it
      // is longer than a row.
      std::size_t blank = piece.find_last_of(' ');
      if (blank != std::string::npos && piece.find_first_not_of(' ') < blank) {
        take = blank;
        piece.resize(blank);
      }
    }
    while (!piece.empty() && piece.back() == ' ') piece.pop_back();
    rest.remove_prefix(take);
    lines.push_back(std::move(piece));
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  } while (!rest.empty());
}

std::string firstDisplayLine(std::string_view line, Charset charset) {
  return trimRight(cutToWidth(expandTabs(line, charset), displayColumns, charset));
}

}  // namespace mavrino::sources
