#include "wrap.h"

#include <algorithm>
#include <iterator>

#include "codePointWidth.h"
#include "utf8.h"

namespace htmstrip {

namespace {

struct Range {
  char32_t first, last;
};

// Sorted, non-overlapping; a compact subset of Unicode's zero-width classes.
constexpr Range kZeroWidth[] = {
    {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x05BF, 0x05BF},   {0x05C1, 0x05C2},
    {0x05C4, 0x05C5}, {0x05C7, 0x05C7}, {0x0610, 0x061A}, {0x064B, 0x065F},   {0x0670, 0x0670},
    {0x06D6, 0x06DC}, {0x06DF, 0x06E4}, {0x06E7, 0x06E8}, {0x06EA, 0x06ED},   {0x0711, 0x0711},
    {0x0730, 0x074A}, {0x0900, 0x0902}, {0x093C, 0x093C}, {0x0941, 0x0948},   {0x094D, 0x094D},
    {0x0E31, 0x0E31}, {0x0E34, 0x0E3A}, {0x0E47, 0x0E4E}, {0x1160, 0x11FF},   {0x1AB0, 0x1AFF},
    {0x1DC0, 0x1DFF}, {0x200B, 0x200F}, {0x202A, 0x202E}, {0x2060, 0x2064},   {0x20D0, 0x20FF},
    {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F}, {0xFEFF, 0xFEFF}, {0xE0000, 0xE0FFF},
};

constexpr Range kWide[] = {
    {0x1100, 0x115F},   {0x231A, 0x231B},   {0x2329, 0x232A},   {0x23E9, 0x23EC},
    {0x23F0, 0x23F0},   {0x23F3, 0x23F3},   {0x25FD, 0x25FE},   {0x2614, 0x2615},
    {0x2648, 0x2653},   {0x267F, 0x267F},   {0x2693, 0x2693},   {0x26A1, 0x26A1},
    {0x26AA, 0x26AB},   {0x26BD, 0x26BE},   {0x26C4, 0x26C5},   {0x26CE, 0x26CE},
    {0x26D4, 0x26D4},   {0x26EA, 0x26EA},   {0x26F2, 0x26F3},   {0x26F5, 0x26F5},
    {0x26FA, 0x26FA},   {0x26FD, 0x26FD},   {0x2705, 0x2705},   {0x270A, 0x270B},
    {0x2728, 0x2728},   {0x274C, 0x274C},   {0x274E, 0x274E},   {0x2753, 0x2755},
    {0x2757, 0x2757},   {0x2795, 0x2797},   {0x27B0, 0x27B0},   {0x27BF, 0x27BF},
    {0x2B1B, 0x2B1C},   {0x2B50, 0x2B50},   {0x2B55, 0x2B55},   {0x2E80, 0x303E},
    {0x3041, 0x33FF},   {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},
    {0xA960, 0xA97F},   {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE10, 0xFE19},
    {0xFE30, 0xFE6F},   {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},   {0x16FE0, 0x16FE4},
    {0x17000, 0x18CFF}, {0x1B000, 0x1B2FF}, {0x1F004, 0x1F004}, {0x1F0CF, 0x1F0CF},
    {0x1F18E, 0x1F18E}, {0x1F191, 0x1F19A}, {0x1F200, 0x1F202}, {0x1F210, 0x1F23B},
    {0x1F240, 0x1F248}, {0x1F250, 0x1F251}, {0x1F260, 0x1F265}, {0x1F300, 0x1F64F},
    {0x1F680, 0x1F6FF}, {0x1F7E0, 0x1F7EB}, {0x1F900, 0x1F9FF}, {0x1FA70, 0x1FAFF},
    {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
};

template <std::size_t N>
bool inRanges(const Range (&ranges)[N], char32_t cp) {
  const auto it = std::upper_bound(std::begin(ranges), std::end(ranges), cp,
                                   [](char32_t c, const Range& r) { return c < r.first; });
  return it != std::begin(ranges) && cp <= std::prev(it)->last;
}

// The length of the link marker ("[" digits "]") at s[i], 0 if none is there.
std::size_t markerAt(std::string_view s, std::size_t i) {
  if (s[i] != '[') return 0;
  std::size_t end = i + 1;
  while (end < s.size() && s[end] >= '0' && s[end] <= '9') ++end;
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
    const int w = marker > 0 ? static_cast<int>(marker) : charWidth(decodeUtf8(word, i));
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
    if (!line.empty() && lineWidth + 1 + w <= width) {
      line += ' ';
      line += word;
      lineWidth += 1 + w;
      continue;
    }
    if (!line.empty()) {
      lines.push_back(std::move(line));
      line.clear();
      lineWidth = 0;
    }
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
