#include "core/namespaces.h"
#include "core/text.h"

using namespace mavrino;
using namespace mavrino::layers;

#include <gtest/gtest.h>

#include <clocale>
#include <cwchar>

namespace {

TEST(TextTest, WidthAndCutCountColumns) {
  EXPECT_EQ(displayWidth("abc"), 3u);
  EXPECT_EQ(displayWidth("café"), 4u);
  EXPECT_EQ(displayWidth("日本"), 4u);
  EXPECT_EQ(displayWidth("\xcd\xbb\xcd"), 3u);  // code page 437: one column a byte
  EXPECT_EQ(cutToWidth("日本語", 5), "日本");
  EXPECT_EQ(cutToWidth("café!", 4), "café");
  EXPECT_EQ(padToWidth("ab", 4), "ab  ");
}

// Emoji take two columns, as terminals draw them: a row of 60 "a" and 15
// rockets is 90 columns, and its first 80 hold 10 rockets whole.
TEST(TextTest, EmojiAreTwoColumnsWide) {
  std::string rockets;
  for (int i = 0; i < 15; ++i) rockets += "\U0001F680";
  std::string row = std::string(60, 'a') + rockets;
  EXPECT_EQ(displayWidth(row), 90u);
  EXPECT_EQ(cutToWidth(row, 80), std::string(60, 'a') + rockets.substr(0, 40));
  for (char32_t cp : {U'\u2705', U'\u26A1', U'\U0001F6FC', U'\U0001FA70', U'\u231A'})
    EXPECT_EQ(glyphWidth(cp), 2) << static_cast<int>(cp);
}

// The C library's table (the one terminals are built on) and ours agree on
// every character it knows.
TEST(TextTest, WidthsAgreeWithTheCLibrary) {
  const char* before = std::setlocale(LC_CTYPE, nullptr);
  std::string saved = before != nullptr ? before : "C";
  if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) GTEST_SKIP() << "no C.UTF-8 locale";
  int differ = 0;
  for (char32_t cp = 0xA0; cp <= 0x10FFFF; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    int expected = ::wcwidth(static_cast<wchar_t>(cp));
    if (expected < 0 || glyphWidth(cp) == expected) continue;
    if (++differ <= 10)
      ADD_FAILURE() << std::hex << "U+" << static_cast<int>(cp) << ": " << glyphWidth(cp)
                    << " columns, the C library says " << expected;
  }
  EXPECT_EQ(differ, 0);
  std::setlocale(LC_CTYPE, saved.c_str());
}

// The bounds of UTF-8: the last code point and the sequences just past
// each limit (beyond U+10FFFF, surrogates, overlong forms, a cut end).
TEST(TextTest, ValidUtf8KeepsToTheBoundsOfUnicode) {
  const std::pair<std::string_view, bool> cases[] = {
      {"\xF4\x8F\xBF\xBF", true},   // U+10FFFF
      {"\xF4\x90\x80\x80", false},  // U+110000
      {"\xF5\x80\x80\x80", false},
      {"\xF7\xBF\xBF\xBF", false},
      {"\xED\x9F\xBF", true},   // U+D7FF
      {"\xED\xA0\x80", false},  // U+D800
      {"\xED\xBF\xBF", false},  // U+DFFF
      {"\xEE\x80\x80", true},   // U+E000
      {"\xC0\xAF", false},
      {"\xC1\xBF", false},
      {"\xE0\x9F\xBF", false},
      {"\xF0\x8F\xBF\xBF", false},
      {"\xC2\x80", true},
      {"\xE0\xA0\x80", true},
      {"\xF0\x90\x80\x80", true},
      {"ab\xE2\x82", false},
      {"ab\xF0\x9F\x98", false},
      {"\xE2\x82\xAC"
       "ab",
       true},
      {"\x80", false},
      {"\xE2\x28\xA1", false},
  };
  for (const auto& [bytes, valid] : cases)
    EXPECT_EQ(isValidUtf8(bytes), valid) << testing::PrintToString(std::string(bytes));
}

TEST(TextTest, TabsExpandToMultiplesOfEight) {
  EXPECT_EQ(expandTabs("a\tb"), "a       b");
  EXPECT_EQ(expandTabs("12345678\tx"), "12345678        x");
  EXPECT_EQ(expandTabs("é\tx"), "é       x");
}

// The width counted in place is the width of the expanded copy, in both
// charsets, whatever the bytes: TABs after wide and zero-width characters,
// controls, C1 codes, bad and cut UTF-8.
TEST(TextTest, ExpandedWidthIsTheWidthOfTheExpandedText) {
  const std::string texts[] = {"",
                               "\t",
                               "plain words",
                               "a\tb\t\tc",
                               "1234567\t8\t",
                               "日本\t語\tx",
                               "e\xcc\x81\te\xcc\x81\xcc\x81\t|",
                               "\U0001F680\t\U0001F680",
                               "\x01\x02\x1b\x7f\tx",
                               "\xc2\x85\xc2\x9f\t\xc2\xa0",
                               "caf\xe9\tbar",
                               "\xe6\x97\tcut",
                               "\xed\xa0\x80 surrogate",
                               "\xf4\x90\x80\x80 past the end",
                               "\xc0\xaf overlong",
                               "\xcd\xbb\xcd\xbc\t\xb0"};
  for (const std::string& t : texts) {
    for (Charset cs : {Charset::Utf8, Charset::Cp437}) {
      EXPECT_EQ(expandedWidth(t, cs), displayWidth(expandTabs(t, cs), cs))
          << printableText(t) << (cs == Charset::Utf8 ? " as UTF-8" : " as code page 437");
    }
  }
}

}  // namespace
