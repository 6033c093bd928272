// The key tables as the key help and the guide read them: every entry a
// key with a name of the notation and a description, no key twice.
#include "core/namespaces.h"
#include "viewer/keyTables.h"

using namespace mavrino;
using namespace mavrino::layers;

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(KeyTablesTest, EveryEntryIsANamedKeyWithADescriptionAndNoKeyComesTwice) {
  std::set<std::string_view> screens;
  for (const KeyTable& t : keyTables()) {
    EXPECT_TRUE(screens.insert(t.screen).second) << t.screen;
    EXPECT_FALSE(t.keys.empty()) << t.screen;
    std::set<std::string> names;
    for (const DescribedKey& k : t.keys) {
      EXPECT_TRUE(names.insert(k.name).second) << t.screen << ": " << k.name << " twice";
      EXPECT_FALSE(k.name.empty()) << t.screen;
      EXPECT_EQ(k.name.rfind("ext:", 0), std::string::npos) << t.screen << ": " << k.name;
      EXPECT_FALSE(k.description.empty()) << t.screen << ": " << k.name;
    }
  }
  EXPECT_EQ(screens, (std::set<std::string_view>{"viewer", "index", "browser", "option bar"}));
}

// The viewer's and the index's keys have their word for the key help.
TEST(KeyTablesTest, KeysOfTheKeyHelpHaveTheirWord) {
  for (std::string_view screen : {"viewer", "index"}) {
    for (const DescribedKey& k : keyTableOf(screen).keys)
      EXPECT_FALSE(k.help.empty()) << screen << ": " << k.name;
  }
  EXPECT_TRUE(keyTableOf("no such screen").keys.empty());
}

}  // namespace
