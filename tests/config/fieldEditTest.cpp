// The editing keys of a form field.
#include "config/fieldEdit.h"

#include <gtest/gtest.h>

#include "core/keys.h"

namespace {

TEST(FieldEditTest, EditingKeys) {
  struct Case {
    const char* start;
    const char* keyNotation;
    const char* text;
    std::size_t cursor;
  };
  const Case cases[] = {
      {"abc", "Bksp", "ab", 2},
      {"abc", "Left Left Bksp", "bc", 0},      // at 1 the first character goes
      {"abc", "Left Left Left Left Bksp", "abc", 0},
      {"abc", "Left x", "abxc", 3},
      {"abc", "Right Right x", "abcx", 6},     // past the end: added at the end
      {"", "Right Right Right", "", 3},
      {"abc", "Left Left Left Del", "bc", 0},  // at 0 the first character goes
      {"abc", "Left Left Del", "ac", 0},       // the one after the cursor, cursor left
      {"abc", "Right Right Del", "abc", 3},    // past the end: back to the end
      {"abc", "Tab Esc Up Down F5 Home", "abc", 3},
      {"äb", "Left x", "äxb", 2},
  };
  for (const Case& c : cases) {
    FieldEdit edit(c.start);
    for (const std::string& k : parseKeys(c.keyNotation)) EXPECT_FALSE(edit.handle(k));
    EXPECT_EQ(edit.text(), c.text) << c.start << " " << c.keyNotation;
    EXPECT_EQ(edit.cursor(), c.cursor) << c.start << " " << c.keyNotation;
  }
}

TEST(FieldEditTest, RightStopsAtThirtyEightAndEnterEnds) {
  FieldEdit edit("");
  for (int i = 0; i < 50; ++i) edit.handle(extendedKey(key::Right));
  EXPECT_EQ(edit.cursor(), 38u);
  EXPECT_EQ(edit.cursorColumns(), 38u);
  EXPECT_TRUE(edit.handle("\r"));
}

TEST(FieldEditTest, CursorColumnsCountWideCharacters) {
  FieldEdit edit("日本x");
  edit.handle(extendedKey(key::Left));
  EXPECT_EQ(edit.cursorColumns(), 4u);
}

}  // namespace
