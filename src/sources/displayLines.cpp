#include "sources/displayLines.h"

#include <cstring>

std::string expandTabsAs(std::string_view line, Charset charset) {
  if (std::memchr(line.data(), '\t', line.size()) == nullptr) return std::string(line);
  std::string out;
  std::size_t column = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= line.size(); ++i) {
    if (i < line.size() && line[i] != '\t') continue;
    std::string_view piece = line.substr(start, i - start);
    out.append(piece);
    column += displayWidth(piece, charset);
    if (i < line.size()) {
      std::size_t next = (column / 8 + 1) * 8;
      out.append(next - column, ' ');
      column = next;
    }
    start = i + 1;
  }
  return out;
}

std::size_t lineColumns(std::string_view line, Charset charset) {
  return displayWidth(expandTabsAs(line, charset), charset);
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
  std::string text = expandTabsAs(line, charset);
  std::string_view rest = text;
  do {
    std::string piece = cutToWidth(rest, displayColumns, charset);
    if (piece.empty()) piece = std::string(rest.substr(0, 1));  // never stall on a bad byte
    rest.remove_prefix(piece.size());
    lines.push_back(std::move(piece));
  } while (!rest.empty());
}

std::string firstDisplayLine(std::string_view line, Charset charset) {
  return trimRight(cutToWidth(expandTabsAs(line, charset), displayColumns, charset));
}
