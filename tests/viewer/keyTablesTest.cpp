// The key tables by name: what a list of keys for users is checked against.
#include "core/namespaces.h"
#include "viewer/keyTables.h"

using namespace mavrino;
using namespace mavrino::layers;

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(KeyTablesTest, EachTableNamesItsKeysOnce) {
  const std::vector<KeyTable> tables = keyTables();
  ASSERT_EQ(tables.size(), 3u);
  for (const KeyTable& t : tables) {
    std::set<std::string> names(t.keys.begin(), t.keys.end());
    EXPECT_EQ(names.size(), t.keys.size()) << t.screen;
    for (const std::string& name : t.keys) EXPECT_EQ(name.rfind("ext:", 0), std::string::npos);
  }
  EXPECT_EQ(tables[0].keys.front(), "Up");
  EXPECT_EQ(tables[0].keys.back(), "o");
  EXPECT_EQ(tables[0].keys.size(), 36u);
  EXPECT_EQ(tables[1].keys.size(), 20u);
  EXPECT_EQ(tables[2].keys, (std::vector<std::string>{"F1", "F2", "F3", "F8", "F9", "Esc"}));
}

}  // namespace
