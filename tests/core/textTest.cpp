#include "core/text.h"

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

TEST(TextTest, TabsExpandToMultiplesOfEight) {
  EXPECT_EQ(expandTabs("a\tb"), "a       b");
  EXPECT_EQ(expandTabs("12345678\tx"), "12345678        x");
  EXPECT_EQ(expandTabs("é\tx"), "é       x");
}

}  // namespace
