/*
 * Measures text in terminal columns and breaks it into lines. Widths are summed over decoded code
 * points rather than bytes. Words are split at plain blanks only, so a no-break space stays inside
 * its word; wrapText() joins words while they fit and hands the one that starts a new line to
 * cutWord(), which fills the same line buffer.
 */
#include "wrap.h"

#include <algorithm>
#include <iterator>

#include "codePointWidth.h"
#include "utf8.h"

namespace htmstrip {

namespace {

// The length of the link marker ("[" digits "]") at s[i], 0 if none is there.
std::size_t markerAt(std::string_view s, std::size_t i) {
  if (s[i] != '[') return 0;
  std::size_t end = i + 1;
  while (end < s.size() && s[end] >= '0' && s[end] <= '9') ++end;
  // "[12]" gives 4, while "[]" and an unclosed "[12" give 0.
  return end > i + 1 && end < s.size() && s[end] == ']' ? end + 1 - i : 0;
}

// Cuts an over-long word into full lines; the last piece stays in `line`
// so that following words can join it. A marker is cut as one character.
void cutWord(std::string_view word, int width, std::vector<std::string>& lines, std::string& line,
             int& lineWidth) {
  for (std::size_t i = 0; i < word.size();) {
    const std::size_t start = i;
    const std::size_t marker = markerAt(word, i);
    i += marker;
    // A marker is pure ASCII, so its bytes equal its columns; otherwise decodeUtf8() moves i past
    // one code point.
    const int w = marker > 0 ? static_cast<int>(marker) : charWidth(decodeUtf8(word, i));
    // Without the second test, a piece wider than the whole line would push an empty line first.
    // "[12]" at width 3 therefore gets a line of 4 columns.
    if (lineWidth + w > width && lineWidth > 0) {
      lines.push_back(std::move(line));
      line.clear();
      lineWidth = 0;
    }
    line.append(word, start, i - start);
    lineWidth += w;
  }
}

}  // namespace

// The reader's own table, so that a converted line fits its pager.
int charWidth(char32_t cp) {
  return unicode::codePointWidth(cp);
}

int displayWidth(std::string_view utf8) {
  int width = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      ++width;
      ++i;
    } else {
      width += charWidth(decodeUtf8(utf8, i));
    }
  }
  return width;
}

std::vector<std::string> wrapText(std::string_view text, int width) {
  width = std::max(width, 1);
  std::vector<std::string> lines;
  std::string line;
  int lineWidth = 0;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    const std::size_t end = std::min(text.find(' ', i), text.size());
    const std::string_view word = text.substr(i, end - i);
    i = end;
    const int w = displayWidth(word);
    // At width 10, "hello" and "word" share a line (5 + 1 + 4), but "hello" and "world" need 11
    // and are split.
    if (!line.empty() && lineWidth + 1 + w <= width) {
      line += ' ';
      line += word;
      lineWidth += 1 + w;
      continue;
    }
    if (!line.empty()) {
      lines.push_back(std::move(line));
      // A moved-from string has unspecified contents, so it is cleared before reuse.
      line.clear();
      lineWidth = 0;
    }
    // The line is empty here, and a word that fits passes through whole.
    cutWord(word, width, lines, line, lineWidth);
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

int widestWord(std::string_view text) {
  int widest = 0;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t end = std::min(text.find(' ', i), text.size());
    if (end > i) widest = std::max(widest, displayWidth(text.substr(i, end - i)));
    i = end + 1;
  }
  return widest;
}

std::string expandTabs(std::string_view line) {
  std::string out;
  out.reserve(line.size());
  int column = 0;
  for (std::size_t i = 0; i < line.size();) {
    if (line[i] == '\t') {
      // From column 3 the next stop is 8, from column 8 it is 16, so a tab yields at least one
      // blank.
      const int next = (column / 8 + 1) * 8;
      out.append(static_cast<std::size_t>(next - column), ' ');
      column = next;
      ++i;
      continue;
    }
    const std::size_t start = i;
    column += charWidth(decodeUtf8(line, i));
    out.append(line, start, i - start);
  }
  return out;
}

}  // namespace htmstrip
