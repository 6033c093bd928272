#include "core/text.h"
#include "core/namespaces.h"

using namespace mavrino;
using namespace mavrino::core;
using namespace mavrino::platform;
using namespace mavrino::program;
using namespace mavrino::browser;
using namespace mavrino::sources;
using namespace mavrino::page;
using namespace mavrino::output;
using namespace mavrino::config;
using namespace mavrino::viewer;

#include <gtest/gtest.h>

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

TEST(TextTest, TabsExpandToMultiplesOfEight) {
  EXPECT_EQ(expandTabs("a\tb"), "a       b");
  EXPECT_EQ(expandTabs("12345678\tx"), "12345678        x");
  EXPECT_EQ(expandTabs("é\tx"), "é       x");
}

}  // namespace
