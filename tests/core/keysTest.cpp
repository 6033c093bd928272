// The key type: names both ways, and what a key says about itself.
#include "core/keys.h"
#include "core/namespaces.h"

using namespace mavrino;
using namespace mavrino::layers;

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(KeyTest, EveryNameParsesToItsKeyAndBack) {
  std::set<std::string> seen;
  for (const NamedKey& nk : namedKeys()) {
    std::vector<std::string> parsed = parseKeyToken(nk.name);
    // One element means the name was taken as a whole; an unknown name would be split into
    // characters.
    ASSERT_EQ(parsed.size(), 1u) << nk.name;
    EXPECT_EQ(Key(parsed[0]), *nk.key) << nk.name;
    EXPECT_EQ(keyName(*nk.key), nk.name);
    // insert reports false in second when those bytes are already present, so two names for one
    // key fail here.
    EXPECT_TRUE(seen.insert(nk.key->bytes()).second) << nk.name << " names a key twice";
  }
  // Keys without a table name still get one: a character stands for itself, an extended code is
  // written as ext: and its number.
  EXPECT_EQ(keyName(Key("x")), "x");
  EXPECT_EQ(keyName(Key::extended(3)), "ext:3");
}

TEST(KeyTest, WhatAKeySaysAboutItself) {
  EXPECT_EQ(key::function(7), key::F7);
  EXPECT_EQ(key::F10.functionNumber(), 10);
  // Zero means the key is not a function key.
  EXPECT_EQ(key::Up.functionNumber(), 0);
  // Letters come back in lower case. The next key is one character but not a plain letter, so it
  // gives the null character.
  EXPECT_EQ(Key("R").letter(), 'r');
  EXPECT_EQ(Key("é").letter(), '\0');
  EXPECT_EQ(key::F1.first(), '\0');
  EXPECT_TRUE(Key("7").isDigit());
  EXPECT_FALSE(key::F7.isDigit());
  EXPECT_TRUE(key::CtrlPgDn.isExtended());
  EXPECT_FALSE(key::Enter.isExtended());
}

// Mouse events and a resize travel as keys of their own: never extended
// keys, letters or digits, and their notation parses back to them.
TEST(KeyTest, EventsKeepTheirPlaceAndNumbers) {
  struct Case {
    const char* token;
    Key::Mouse action;
    // A resize has no column and expects 0. Row 140 would not fit a signed byte.
    int row, column;
  };
  const Case cases[] = {
      {"WheelUp:3:7", Key::Mouse::WheelUp, 3, 7},
      {"WheelDown:140:80", Key::Mouse::WheelDown, 140, 80},
      {"Click:25:1", Key::Mouse::Click, 25, 1},
      {"DClick:4:62", Key::Mouse::DoubleClick, 4, 62},
      {"Resize:40", Key::Mouse::None, 40, 0},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> parsed = parseKeyToken(c.token);
    ASSERT_EQ(parsed.size(), 1u) << c.token;
    const Key k(parsed[0]);
    EXPECT_TRUE(k.isEvent()) << c.token;
    EXPECT_FALSE(k.isExtended()) << c.token;
    EXPECT_FALSE(k.isDigit()) << c.token;
    EXPECT_EQ(k.letter(), '\0') << c.token;
    EXPECT_EQ(k.functionNumber(), 0) << c.token;
    EXPECT_EQ(k.mouseAction(), c.action) << c.token;
    // Mouse::None marks the resize case in the table, so the other rows must also deny being a
    // resize.
    EXPECT_EQ(k.isResize(), c.action == Key::Mouse::None) << c.token;
    EXPECT_EQ(k.eventRow(), c.row) << c.token;
    EXPECT_EQ(k.eventColumn(), c.column) << c.token;
    EXPECT_EQ(keyName(k), c.token);
  }
  // Incomplete or unknown notation is read as typed text, so "Click" gives five keys.
  for (const char* plain : {"Click", "Click:", "Wheel:1:2"})
    EXPECT_GT(parseKeyToken(plain).size(), 1u) << plain;  // one key per character
  for (const Key& k : {key::F1, key::Escape, Key("q"), key::CtrlAt})
    EXPECT_FALSE(k.isEvent()) << keyName(k);
}

}  // namespace
