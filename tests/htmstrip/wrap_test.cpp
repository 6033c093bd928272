#include "wrap.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cwchar>

namespace htmstrip {
namespace {

TEST(DisplayWidth, CountsTerminalColumns) {
  const struct {
    const char* text;
    int width;
  } cases[] = {
      {"", 0},
      {"abc", 3},
      {"caf\u00e9", 4},
      {"cafe\u0301", 4},  // combining acute takes no column
      {"\u65e5\u672c", 4},
      {"\U0001F600", 2},
      {"a\u200Bb", 2},
  };
  for (const auto& c : cases) EXPECT_EQ(displayWidth(c.text), c.width) << c.text;
}

TEST(WrapText, BreaksAtBlanksAndCutsLongWords) {
  using Lines = std::vector<std::string>;
  const struct {
    const char* text;
    int width;
    Lines lines;
  } cases[] = {
      {"", 10, {}},
      {"   ", 10, {}},
      {"aaa bbb ccc", 7, {"aaa bbb", "ccc"}},
      {"aaa bbb", 7, {"aaa bbb"}},
      {"  a   b  ", 10, {"a b"}},
      {"abcdefghij", 4, {"abcd", "efgh", "ij"}},
      {"x abcdefghij", 4, {"x", "abcd", "efgh", "ij"}},
      {"abcdef g", 4, {"abcd", "ef g"}},  // the cut word's tail takes following words
      {"\u65e5\u672c\u8a9e", 5, {"\u65e5\u672c", "\u8a9e"}},  // a wide character is never split
      {"e\u0301e\u0301e\u0301", 2, {"e\u0301e\u0301", "e\u0301"}},
      {"caf\u00e9 caf\u00e9", 9, {"caf\u00e9 caf\u00e9"}},  // columns, not bytes
      {"freestanding[71]", 14, {"freestanding", "[71]"}},   // a link marker is never split
      {"abcdefghij[7][8]", 12, {"abcdefghij", "[7][8]"}},
      {"abc[7]x[8]", 5, {"abc", "[7]x", "[8]"}},
      {"[12345678]", 4, {"[12345678]"}},    // even where it cannot fit
      {"a[b]c[]", 3, {"a[b", "]c[", "]"}},  // only digits make a marker
  };
  for (const auto& c : cases)
    EXPECT_EQ(wrapText(c.text, c.width), c.lines) << c.text << " @" << c.width;
}

TEST(WidestWord, MeasuresColumnsOfTheLongestWord) {
  EXPECT_EQ(widestWord(""), 0);
  EXPECT_EQ(widestWord("  a  bbb cc "), 3);
  EXPECT_EQ(widestWord("\u65e5\u672c x"), 4);
}

TEST(ExpandTabs, StopsEveryEightColumns) {
  const struct {
    const char* line;
    const char* expanded;
  } cases[] = {
      {"a\tb", "a       b"},          {"\t", "        "},     {"12345678\tx", "12345678        x"},
      {"\u65e5\tx", "\u65e5      x"}, {"no tabs", "no tabs"},
  };
  for (const auto& c : cases) EXPECT_EQ(expandTabs(c.line), c.expanded) << c.line;
}

}  // namespace
// Wrapped lines must fit the reader's pager, which counts as the C
// library (and the terminals built on it) do.
TEST(DisplayWidth, AgreesWithTheCLibrary) {
  const char* before = std::setlocale(LC_CTYPE, nullptr);
  std::string saved = before != nullptr ? before : "C";
  if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) GTEST_SKIP() << "no C.UTF-8 locale";
  int differ = 0;
  for (char32_t cp = 0xA0; cp <= 0x10FFFF; ++cp) {
    int expected = (cp >= 0xD800 && cp <= 0xDFFF) ? -1 : ::wcwidth(static_cast<wchar_t>(cp));
    if (expected >= 0 && charWidth(cp) != expected && ++differ <= 10)
      ADD_FAILURE() << std::hex << "U+" << static_cast<int>(cp) << ": " << charWidth(cp);
  }
  EXPECT_EQ(differ, 0);
  std::setlocale(LC_CTYPE, saved.c_str());
}

}  // namespace htmstrip
