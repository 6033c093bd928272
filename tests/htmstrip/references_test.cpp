// Character references that would put bytes other than UTF-8 text, or
// terminal controls, into the converted text.
#include <gtest/gtest.h>

#include <string>

#include "render.h"
#include "utf8.h"

namespace htmstrip {
namespace {

TEST(References, OutsideUnicodeBecomeReplacementCharacters) {
  const std::string fffd = "\xEF\xBF\xBD";
  const struct {
    std::string html, text;
  } cases[] = {
      {"a&#xFFFFFFDD;b", "a" + fffd + "b"},
      {"a&#4294967261;b", "a" + fffd + "b"},
      {"a&#x100000041;b", "a" + fffd + "b"},  // would wrap round to "A"
      {"a&#99999999999999999999b", "a" + fffd + "b"},
      {"a&#xD800;&#xDFFF;&#x110000;b", "a" + fffd + fffd + fffd + "b"},
      {"&#x10FFFF;&#65;&#x41",
       "\xF4\x8F\xBF\xBF"
       "AA"},
      {"<img alt='&#xFFFFFFDD;'>", "[" + fffd + "]"},
      {"<textarea>&#xFFFFFFDD;</textarea>", fffd},
      {"<xmp>&#xFFFFFFDD;</xmp>", "&#xFFFFFFDD;"},
  };
  for (const auto& c : cases) {
    const std::string text = htmlToText(c.html);
    EXPECT_EQ(text, c.text + "\n") << c.html;
    EXPECT_TRUE(isValidUtf8(text)) << c.html;
  }
  const std::string links = htmlToText("<a href='http://x/&#xFFFFFFDD;'>l</a>");
  EXPECT_TRUE(isValidUtf8(links));
  EXPECT_NE(links.find("http://x/" + fffd), std::string::npos) << links;
}

TEST(References, ControlsStayOutOfTheLinkList) {
  // Only these C1 values are left as controls; the others name windows-1252 characters.
  const std::string text = htmlToText(
      "<a href='http://x/&#x9d;&#x81;a&#x1b;b&#x7f;'>l</a><a "
      "href='http://y/&#x8d;&#x8f;&#x90;c'>m</a>");
  EXPECT_EQ(text, "l[1]m[2]\n\nReferences\n\n[1] http://x/ab\n[2] http://y/c\n");
}

}  // namespace
}  // namespace htmstrip
