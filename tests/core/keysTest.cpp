// The key type: names both ways, and what a key says about itself.
#include "core/keys.h"
#include "core/namespaces.h"

using namespace mavrino;
using namespace mavrino::layers;

#include <gtest/gtest.h>

#include <set>

namespace {

// Goes through the table in both directions. The set's insert fails if two names share the same
// key bytes, which would leave keyName with two possible answers.
TEST(KeyTest, EveryNameParsesToItsKeyAndBack) {
  std::set<std::string> seen;
  for (const NamedKey& nk : namedKeys()) {
    std::vector<std::string> parsed = parseKeyToken(nk.name);
    ASSERT_EQ(parsed.size(), 1u) << nk.name;
    EXPECT_EQ(Key(parsed[0]), *nk.key) << nk.name;
    EXPECT_EQ(keyName(*nk.key), nk.name);
    EXPECT_TRUE(seen.insert(nk.key->bytes()).second) << nk.name << " names a key twice";
  }
  EXPECT_EQ(keyName(Key("x")), "x");
  // An extended key without a name of its own is shown by its code.
  EXPECT_EQ(keyName(Key::extended(3)), "ext:3");
}

TEST(KeyTest, WhatAKeySaysAboutItself) {
  EXPECT_EQ(key::function(7), key::F7);
  EXPECT_EQ(key::F10.functionNumber(), 10);
  EXPECT_EQ(key::Up.functionNumber(), 0);
  EXPECT_EQ(Key("R").letter(), 'r');
  // "é" is two bytes in UTF-8 and doesn't count as a letter here; an extended key starts with a
  // NUL byte.
  EXPECT_EQ(Key("é").letter(), '\0');
  EXPECT_EQ(key::F1.first(), '\0');
  EXPECT_TRUE(Key("7").isDigit());
  EXPECT_FALSE(key::F7.isDigit());
  EXPECT_TRUE(key::CtrlPgDn.isExtended());
  EXPECT_FALSE(key::Enter.isExtended());
}

}  // namespace
