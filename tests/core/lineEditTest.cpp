// The line editor: the keys of a form field, of a name in capitals, and of
// typing at the end of a prompt.
#include <gtest/gtest.h>

#include "core/LineEdit.h"
#include "core/keys.h"
#include "core/namespaces.h"

using namespace mavrino;
using namespace mavrino::layers;

namespace {

LineEditOptions formField() {
  LineEditOptions o;
  o.fieldCursorLimit = 38;
  return o;
}

TEST(LineEditTest, FormFieldEditingKeys) {
  struct Case {
    const char* start;
    const char* keyNotation;
    const char* text;
    std::size_t cursor;
  };
  const Case cases[] = {
      {"abc", "Bksp", "ab", 2},
      {"abc", "Left Left Bksp", "bc", 0},  // at 1 the first character goes
      {"abc", "Left Left Left Left Bksp", "abc", 0},
      {"abc", "Left x", "abxc", 3},
      {"abc", "Right Right x", "abcx", 6},  // past the end: added at the end
      {"", "Right Right Right", "", 3},
      {"abc", "Left Left Left Del", "bc", 0},  // at 0 the first character goes
      {"abc", "Left Left Del", "ac", 0},       // the one after the cursor, cursor left
      {"abc", "Right Right Del", "abc", 3},    // past the end: back to the end
      {"abc", "Tab Esc Up Down F5 Home", "abc", 3},
      {"äb", "Left x", "äxb", 2},
  };
  for (const Case& c : cases) {
    LineEdit edit(c.start, formField());
    for (const std::string& k : parseKeys(c.keyNotation))
      EXPECT_NE(edit.handle(Key(k)), LineEdit::Outcome::Enter);
    EXPECT_EQ(edit.text(), c.text) << c.start << " " << c.keyNotation;
    EXPECT_EQ(edit.cursor(), c.cursor) << c.start << " " << c.keyNotation;
  }
}

TEST(LineEditTest, FormFieldRightStopsAtThirtyEightAndEnterEnds) {
  LineEdit edit("", formField());
  for (int i = 0; i < 50; ++i) edit.handle(key::Right);
  EXPECT_EQ(edit.cursor(), 38u);
  EXPECT_EQ(edit.cursorColumns(), 38u);
  EXPECT_EQ(edit.handle(key::Enter), LineEdit::Outcome::Enter);
}

TEST(LineEditTest, CursorColumnsCountWideCharacters) {
  LineEdit edit("日本x", formField());
  edit.handle(key::Left);
  EXPECT_EQ(edit.cursorColumns(), 4u);
}

// A file name: visible ASCII only, some characters refused, letters in
// capitals, the cursor within the text; a key that changes nothing says so.
TEST(LineEditTest, NameInCapitals) {
  LineEditOptions name;
  name.visibleAsciiOnly = true;
  name.refused = "*?";
  name.upperCase = true;
  struct Case {
    const char* keyNotation;
    const char* text;
    std::size_t cursor;
    LineEdit::Outcome last;
  };
  const Case cases[] = {
      {"a", "C:\\XA", 5, LineEdit::Outcome::Changed},
      {"Left Left b", "C:B\\X", 3, LineEdit::Outcome::Changed},
      {"*", "C:\\X", 4, LineEdit::Outcome::Unchanged},
      {"Space", "C:\\X", 4, LineEdit::Outcome::Unchanged},
      {"é", "C:\\X", 4, LineEdit::Outcome::Unchanged},
      {"Right", "C:\\X", 4, LineEdit::Outcome::Unchanged},
      {"Del", "C:\\X", 4, LineEdit::Outcome::Unchanged},
      {"Left Del", "C:\\", 3, LineEdit::Outcome::Changed},
      {"Home Bksp", "C:\\", 3, LineEdit::Outcome::Changed},
  };
  for (const Case& c : cases) {
    LineEdit edit("C:\\X", name);
    LineEdit::Outcome last = LineEdit::Outcome::Unchanged;
    for (const std::string& k : parseKeys(c.keyNotation)) last = edit.handle(Key(k));
    EXPECT_EQ(edit.text(), c.text) << c.keyNotation;
    EXPECT_EQ(edit.cursor(), c.cursor) << c.keyNotation;
    EXPECT_EQ(last, c.last) << c.keyNotation;
  }
}

// Typing at the end: no cursor keys, a byte limit, and Backspace takes a
// whole UTF-8 character however the keys made it.
TEST(LineEditTest, TypingAtTheEnd) {
  LineEditOptions typing;
  typing.appendOnly = true;
  typing.maxBytes = 5;
  LineEdit edit("", typing);
  for (const std::string& k : parseKeys("a é Left b \x01 \x7f")) edit.handle(Key(k));
  EXPECT_EQ(edit.text(), "aéb");
  EXPECT_EQ(edit.handle(Key("cd")), LineEdit::Outcome::Unchanged);  // 6 bytes: too long
  EXPECT_EQ(edit.handle(key::Backspace), LineEdit::Outcome::Changed);
  EXPECT_EQ(edit.handle(key::Backspace), LineEdit::Outcome::Changed);
  EXPECT_EQ(edit.text(), "a");
  edit.handle(Key("\xC3"));
  edit.handle(Key("\xA9"));  // one character in two keys
  EXPECT_EQ(edit.text(), "a\xC3\xA9");
  edit.handle(key::Backspace);
  EXPECT_EQ(edit.text(), "a");
  edit.handle(key::Backspace);
  EXPECT_EQ(edit.handle(key::Backspace), LineEdit::Outcome::Unchanged);
}

}  // namespace
