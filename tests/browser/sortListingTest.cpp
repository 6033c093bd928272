/*
 * Sorting a directory listing is checked at two levels. Some tests hand a built Listing straight
 * to sortListing, which sorts it in place, and sortListingFrom, and compare the order of the
 * names. The others make files, press F8 or set browserSortKey, and read the sorted names back
 * from the screen. That key lives in the program and outlasts a browse, so within one test the
 * order of the browse calls matters.
 */
#include <algorithm>
#include <cstdio>

#include "BrowserTest.h"
#include "browser/sortListing.h"
#include "core/namespaces.h"

using namespace mavrino;
using namespace mavrino::layers;

namespace {

class SortListingTest : public BrowserTest {
 protected:
  // The names in the listing's rows 4 onwards (first column only).
  std::vector<std::string> shownNames(int n) const {
    std::vector<std::string> names;
    // The name ends at the first blank of the field, so this suits only names without blanks.
    // Where there is no blank, find gives npos and substr keeps the whole field.
    for (int r = 4; r < 4 + n; ++r) names.push_back(field(r, 1).substr(0, field(r, 1).find(' ')));
    return names;
  }
  // The date is set after the file is written, since writing gives the file a new modification
  // time.
  void makeDated(const char* name, int year, int month, int day) {
    makeFile(name);
    setDate(name, year, month, day);
  }
};

// The date is the number yyyymmdd, so a larger number is a newer day. Directories get 0.
ListingEntry file(const char* name, int date = 20240101) {
  return ListingEntry{name, false, false, 1, 0, date};
}
ListingEntry dir(const char* name) {
  return ListingEntry{name, true, false, 0, 0, 0};
}

// A deleted entry appears as "deleted" whatever its name is, so an expected order can show where
// it went.
std::vector<std::string> names(const Listing& l) {
  std::vector<std::string> out;
  for (const auto& e : l) out.push_back(e.deleted ? "deleted" : e.name);
  return out;
}

TEST_F(SortListingTest, DirectoriesComeFirstByNameWithDotsLast) {
  Listing l = {file("b.txt"), dir(".."),    dir("zeta"), dir("."),
               file("A.txt"), dir("Alpha"), dir("beta")};
  // Key 0 orders only the directories: b.txt stays before A.txt as given, while key r below swaps
  // them.
  sortListing(l, "0");
  EXPECT_EQ(names(l),
            (std::vector<std::string>{"Alpha", "beta", "zeta", ".", "..", "b.txt", "A.txt"}));
  sortListing(l, "r");
  EXPECT_EQ(names(l),
            (std::vector<std::string>{"Alpha", "beta", "zeta", ".", "..", "A.txt", "b.txt"}));
}

TEST_F(SortListingTest, KeysOrderTheFilesStably) {
  Listing l = {file("b.txt", 20240101), file("a.doc", 19991231), file("c.txt", 20000101),
               file("d", 20240101), file("e.tar.gz", 20240101)};
  l[3].deleted = true;  // a deleted entry sorts like the name "--------.---" and as the oldest
  struct Case {
    const char* key;
    std::vector<std::string> order;
  };
  // The cases build on each other, because the list keeps the order the case before left. Under d,
  // e.tar.gz comes before b.txt only because the sort by e put it there and both have the date
  // 20240101. The keys 0 and x then leave the files as d placed them.
  const Case cases[] = {
      {"r", {"deleted", "a.doc", "b.txt", "c.txt", "e.tar.gz"}},
      {"e", {"deleted", "a.doc", "e.tar.gz", "b.txt", "c.txt"}},
      {"e", {"deleted", "a.doc", "e.tar.gz", "b.txt", "c.txt"}},  // twice leaves the order
      {"d", {"e.tar.gz", "b.txt", "c.txt", "a.doc", "deleted"}},  // 2000 is newer than 1999
      {"0", {"e.tar.gz", "b.txt", "c.txt", "a.doc", "deleted"}},
      {"x", {"e.tar.gz", "b.txt", "c.txt", "a.doc", "deleted"}},
  };
  for (const auto& c : cases) {
    sortListing(l, c.key);
    EXPECT_EQ(names(l), c.order) << c.key;
  }
}

// Names that differ only late, only in case, or only in length.
TEST_F(SortListingTest, NamesCompareWholeWithoutRegardToCase) {
  // The expected order shows how names compare. "_x" comes first because "_" lies before the small
  // letters; folded to capitals it would come after "B". The name ending in 0001 without an
  // extension comes before the longer ones that begin with it. The three that differ only in case
  // count as equal and keep the order given here.
  Listing l = {file("a long message name 0002.txt"),
               file("A long message name 0001.txt"),
               file("a long message name 0001.TXT"),
               file("a long message name 0001"),
               file("B"),
               file("a"),
               file("a long message name 0001.txt"),
               file("_x")};
  sortListing(l, "r");
  EXPECT_EQ(names(l), (std::vector<std::string>{
                          "_x", "a", "a long message name 0001", "A long message name 0001.txt",
                          "a long message name 0001.TXT", "a long message name 0001.txt",
                          "a long message name 0002.txt", "B"}));
}

// Sorting the first screen's entries first and the rest later gives the
// order of one whole sort, for every key and wherever the cut falls.
TEST_F(SortListingTest, FirstEntriesThenTheRestSortAsOneSort) {
  // Four rounds give 42 entries: 12 in the first and 10 in each later one, where "." and ".." are
  // left out. Later rounds add their number to the name, so "d1" is a directory once and then the
  // files "d11", "d12" and "d13". Dates run through three days, which makes many ties, and ties
  // are where a sort in two parts could differ from a whole one.
  Listing all;
  const char* given[] = {"b.TXT", "a.txt", "A.TXT", "zz",       "c.doc", "B.txt",
                         "a.doc", "..",    "d1",    "x.tar.gz", "m.txt", "."};
  int n = 0;
  for (int round = 0; round < 4; ++round) {
    for (const char* name : given) {
      std::string shown = std::string(name) + (round > 0 ? std::to_string(round) : "");
      bool isDir = std::string(name) == "." || std::string(name) == ".." || shown == "d1";
      if (isDir && round > 0) continue;
      all.push_back(isDir ? dir(shown.c_str()) : file(shown.c_str(), 20240101 + n++ % 3));
    }
  }
  all[5].deleted = true;
  for (const char* key : {"r", "e", "d", "0"}) {
    Listing whole = all;
    sortListing(whole, key);
    // The cuts are chosen for their place: 0 puts nothing in order beforehand, 1 falls among the
    // three directories, 5 among the files, and the last leaves a single entry for the rest.
    for (std::size_t first : {std::size_t{0}, std::size_t{1}, std::size_t{5}, all.size() - 1}) {
      Listing parts = all;
      std::size_t placed = sortListing(parts, key, {}, first);
      EXPECT_EQ(placed, first) << key;
      // The second part needs the same key and the count the first part returned; entries before
      // that count are already in their final place.
      sortListingFrom(parts, key, placed);
      EXPECT_EQ(names(parts), names(whole)) << key << " first " << first;
    }
  }
}

// The entries past the first screen are in order too once the keys are read.
TEST_F(SortListingTest, EntriesPastTheFirstScreenAreSorted) {
  // The files are written from the highest number down, so the order of their making cannot pass
  // for a sorted one.
  for (int i = 149; i >= 0; --i) {
    char name[16];
    std::snprintf(name, sizeof name, "D:\\F%03d.TXT", i);
    makeFile(name);
  }
  program.browser.browserSortKey = "r";
  press({"Right", "Right", "Right", "Right", "Right", "Right"});
  browse("D:\\");
  std::vector<std::string> shown = shownNames(20);
  std::vector<std::string> sorted = shown;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(shown, sorted);
  // This proves that the listing has scrolled; without it the sorted first screen would pass as
  // well.
  EXPECT_NE(shown.front(), "F000.TXT");
  // Each number must be one more than the last, as an ordered column could still have skipped
  // entries.
  for (std::size_t i = 1; i < shown.size(); ++i)
    EXPECT_EQ(std::stoi(shown[i].substr(1, 3)), std::stoi(shown[i - 1].substr(1, 3)) + 1)
        << shown[i];
}

TEST_F(SortListingTest, F8SortsTheShownListingAndRedrawsOnEntryZero) {
  // By date these come as B, C, A, by name or extension as A, B, C, so the two orders cannot be
  // mixed up.
  makeDated("D:\\B.TXT", 2024, 5, 1);
  makeDated("D:\\A.DOC", 1999, 12, 31);
  makeDated("D:\\C.TXT", 2000, 1, 1);
  makeDir("D:\\SUB");
  press({"Down", "Down", "F8", "d"});
  browse("D:\\");
  EXPECT_EQ(shownNames(4), (std::vector<std::string>{"SUB", "B.TXT", "C.TXT", "A.DOC"}));
  EXPECT_EQ(cursorPlace(), "4,1");
  EXPECT_EQ(program.browser.browserSortKey, "d");
  EXPECT_EQ(beeps(), std::vector<int>{400});
  EXPECT_EQ(row(24).substr(0, 8), " F4:copy");

  // The key stays for later listings of the run.
  browse("D:\\");
  EXPECT_EQ(shownNames(4), (std::vector<std::string>{"SUB", "B.TXT", "C.TXT", "A.DOC"}));

  press({"F8", "E"});
  browse("D:\\");
  EXPECT_EQ(shownNames(4), (std::vector<std::string>{"SUB", "A.DOC", "B.TXT", "C.TXT"}));
  // Enter at the prompt stores the key 0, which sorts the directories and leaves the files alone.
  press({"F8", "Enter"});
  browse("D:\\");
  EXPECT_EQ(program.browser.browserSortKey, "0");
}

TEST_F(SortListingTest, AnyOtherKeyAtTheSortPromptStopsSorting) {
  makeFile("D:\\B.TXT");
  makeFile("D:\\A.TXT");
  makeDir("D:\\SUB");
  // The keys end with F8, so the run stops while the prompt is still on the bottom row.
  press({"F8"});
  browse("D:\\");
  EXPECT_EQ(bottom(), " SORT dir-list by --  Root-Filename:[R]   Extension:[E]   Date:[D]");

  // At the prompt q only ends the sorting; the option line returning to the bottom row shows that
  // the browser goes on.
  press({"F8", "q"});
  browse("D:\\");
  EXPECT_EQ(shownNames(3), (std::vector<std::string>{"SUB", "A.TXT", "B.TXT"}));  // unchanged
  EXPECT_EQ(program.browser.browserSortKey, "");
  EXPECT_EQ(bottom().substr(0, 13), " F1: Header: ");

  // Later listings come in the order the system gives.
  browse("D:\\");
  // The order depends on the file system, so the expected names are read from it instead of being
  // written out. The root has no dot entries, which leaves the three made above.
  auto found = *fs.listDirectory("D:\\");
  std::vector<std::string> expected;
  for (const auto& e : found) expected.push_back(e.name);
  EXPECT_EQ(shownNames(3), expected);
}

}  // namespace
