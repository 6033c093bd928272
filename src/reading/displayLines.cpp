#include "reading/displayLines.h"

#include <algorithm>

#include "core/namespaces.h"

namespace mavrino::reading {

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

// Cuts a line into rows of the display's width. At words, a row that would
// end inside a word ends at the blank before it, and blanks at a row's ends go.
void appendRows(TextBuffer& lines, std::string_view line, Charset charset, bool atWords) {
  if (isShortAscii(line)) {
    lines.push_back(line);
    return;
  }
  std::string text = expandTabs(line, charset);
  std::string_view rest = text;
  do {
    std::string piece = cutToWidth(rest, displayColumns, charset);
    if (piece.empty()) piece = std::string(rest.substr(0, 1));  // never stall on a bad byte
    std::size_t take = piece.size();
    if (atWords) {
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
    }
    rest.remove_prefix(take);
    lines.push_back(piece);
    if (atWords)
      while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  } while (!rest.empty());
}

}  // namespace

void appendDisplayLines(TextBuffer& lines, std::string_view line, Charset charset) {
  appendRows(lines, line, charset, false);
}

namespace {

// Printable ASCII alone: a byte is a column, so rows are plain slices.
bool isPrintableAscii(std::string_view text) {
  // In blocks, with no branch inside, so that the compiler may use vectors.
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t n = text.size();
  for (std::size_t i = 0; i < n; i += 4096) {
    std::size_t end = std::min(n, i + 4096);
    unsigned char bad = 0;
    for (std::size_t k = i; k < end; ++k)
      bad |= static_cast<unsigned char>((p[k] < 0x20) | (p[k] > 0x7E));
    if (bad != 0) return false;
  }
  return true;
}

// Bytes at the end that begin a character without finishing it.
std::size_t unfinishedTail(std::string_view text) {
  std::size_t back = 0;
  while (back < 3 && back < text.size() && isUtf8Continuation(text[text.size() - 1 - back])) ++back;
  if (back == text.size()) return 0;
  auto lead = static_cast<unsigned char>(text[text.size() - 1 - back]);
  std::size_t size = utf8SequenceLength(lead);
  return size > back + 1 ? back + 1 : 0;
}

}  // namespace

void DisplayLineCutter::add(std::string_view piece) {
  if (notUtf8_) return;
  std::string joined;
  if (!cut_.empty()) {
    joined = cut_;
    joined.append(piece);
    piece = joined;
    cut_.clear();
  }
  if (charset_ == Charset::Utf8 && !isPrintableAscii(piece)) {
    std::size_t hold = unfinishedTail(piece);
    cut_.assign(piece.substr(piece.size() - hold));
    piece.remove_suffix(hold);
    if (!isValidUtf8(piece)) {
      notUtf8_ = true;
      return;
    }
  }
  cutRows(piece, false);
}

void DisplayLineCutter::finish() {
  if (notUtf8_) return;
  // A character cut off by the line's end is no UTF-8.
  if (!cut_.empty()) {
    notUtf8_ = true;
    return;
  }
  cutRows({}, true);
  if (!anyRow_) lines_.emplace_back();
}

void DisplayLineCutter::reset() {
  row_.clear();
  cut_.clear();
  notUtf8_ = false;
  anyRow_ = false;
}

void DisplayLineCutter::cutRows(std::string_view text, bool last) {
  if (isPrintableAscii(text) && isPrintableAscii(row_)) {
    cutPlainRows(text, last);
    return;
  }
  // The row so far starts at a column that is a multiple of 80, and so of
  // the TAB stops: its own TABs are expanded already, and the new bytes'
  // expand as they would in the whole line.
  std::string all = std::move(row_);
  all.append(text);
  if (all.find('\t') != std::string::npos) all = expandTabs(all, charset_);
  std::string_view rest = all;
  std::string piece;
  const bool slices = isPrintableAscii(rest);
  while (!rest.empty()) {
    std::string_view row;
    if (slices) {
      row = rest.substr(0, displayColumns);
    } else {
      piece = cutToWidth(rest, displayColumns, charset_);
      if (piece.empty()) piece = std::string(rest.substr(0, 1));  // never stall on a bad byte
      row = piece;
    }
    if (row.size() == rest.size() && !last) {
      row_.assign(row);
      return;
    }
    lines_.push_back(row);
    anyRow_ = true;
    rest.remove_prefix(row.size());
  }
  row_.clear();
}

// Printable ASCII after a row of it: a byte is a column, and the rows are
// slices of the piece itself (only the first may begin with the row so
// far), so a piece of megabytes is not copied to be cut. The rows are those
// of the row so far and the piece as one text; its last row waits for more
// unless the line ends.
void DisplayLineCutter::cutPlainRows(std::string_view text, bool last) {
  const std::size_t head = row_.size();
  const std::size_t total = head + text.size();
  const std::size_t keepFrom =
      last || total == 0 ? total : (total - 1) / displayColumns * displayColumns;
  std::size_t at = 0;
  while (at < keepFrom) {
    const std::size_t size = std::min(displayColumns, total - at);
    if (at == 0 && head > 0) {
      std::string first = row_;
      first.append(text.substr(0, size - head));
      lines_.push_back(first);
    } else {
      lines_.push_back(text.substr(at - head, size));
    }
    anyRow_ = true;
    at += size;
  }
  if (at == total)
    row_.clear();
  else if (at == 0)
    row_.append(text);
  else
    row_.assign(text.substr(at - head));
}

void appendWrappedLines(TextBuffer& lines, std::string_view line, Charset charset) {
  appendRows(lines, line, charset, true);
}

std::string firstDisplayLine(std::string_view line, Charset charset) {
  return trimRight(cutToWidth(expandTabs(line, charset), displayColumns, charset));
}

}  // namespace mavrino::reading
