/*
 * Checks how browsing in Collect mode turns a directory into `seriesList` and `seriesFileCount`,
 * and how names match the patterns it is given. The fixture fills one directory with near misses,
 * and its `collect` sets the series fields, runs the browser and returns the names sorted. The
 * order test reads the list directly, since sorting would hide the order.
 */
#include "BrowserTest.h"
#include "browser/collectSeries.h"
#include "core/namespaces.h"

using namespace mavrino;
using namespace mavrino::layers;

namespace {

class CollectSeriesTest : public BrowserTest {
 protected:
  void SetUp() override {
    for (const char* name : {"LOADFILE.001", "LOADFILE.002", "loadfile.010", "LOADFILE",
                             "OTHER.001", "LOADFILEX.003", "README"})
      makeFile(std::string("C:\\MAIL\\") + name, 1);
    // This directory matches LOADFILE.* too, so a result without it shows that directories are
    // left out.
    makeDir("C:\\MAIL\\LOADFILE.DIR");
  }
  // Collects with the pattern and filter that a series of this kind builds.
  std::vector<std::string> collect(int kind, const std::string& pattern, const std::string& root,
                                   const std::string& ext) {
    state.seriesKind = kind;
    state.seriesRoot = root;
    state.seriesExt = ext;
    state.pathParts.spec = pattern;
    browseDirectory(program, BrowseMode::Collect);
    // Collecting must leave the caller's pattern as it was.
    EXPECT_EQ(state.pathParts.spec, pattern);
    // Entry 0 is a placeholder and is not counted: an empty result is a list of one entry with
    // count 0. The copy below skips it.
    EXPECT_EQ(state.seriesFileCount, static_cast<std::int64_t>(program.seriesList.size()) - 1);
    std::vector<std::string> names(program.seriesList.begin() + 1, program.seriesList.end());
    std::sort(names.begin(), names.end());
    return names;
  }
};

using Names = std::vector<std::string>;

TEST_F(CollectSeriesTest, EachKindTakesItsFilesAndNoDirectory) {
  EXPECT_EQ(collect(1, "C:\\MAIL\\LOADFILE.*", "LOADFILE", "001"),
            (Names{"LOADFILE", "LOADFILE.001", "LOADFILE.002", "loadfile.010"}));
  // Kind 2 goes by the extension, so OTHER.001 joins although its root differs.
  EXPECT_EQ(collect(2, "C:\\MAIL\\*.001", "LOADFILE", "001"), (Names{"LOADFILE.001", "OTHER.001"}));
  EXPECT_EQ(collect(3, "C:\\MAIL\\*.*", "LOADFILE", "001"),
            (Names{"LOADFILE", "LOADFILE.001", "LOADFILE.002", "LOADFILEX.003", "OTHER.001",
                   "README", "loadfile.010"}));
  // Kind 0 collects nothing, even with a pattern that matches every file.
  EXPECT_EQ(collect(0, "C:\\MAIL\\*.*", "", ""), Names{});
  EXPECT_TRUE(screen.text().find_first_not_of(" \n") == std::string::npos);  // nothing shown
}

TEST_F(CollectSeriesTest, KeepsDirectoryOrderWithoutACap) {
  for (int i = 0; i < 200; ++i) makeFile("D:\\PART." + std::to_string(1000 + i));
  state.seriesKind = 1;
  state.seriesRoot = "PART";
  state.pathParts.spec = "D:\\PART.*";
  browseDirectory(program, BrowseMode::Collect);
  ASSERT_EQ(state.seriesFileCount, 200);
  // The expected list starts with the empty entry 0 and then follows the file system's own listing
  // order, unsorted.
  Names expected{""};
  auto found = fs.listDirectory("D:\\");
  for (const auto& e : *found) expected.push_back(e.name);
  EXPECT_EQ(program.seriesList, expected);
}

TEST_F(CollectSeriesTest, AnEmptyResultGivesCountZero) {
  // A leftover entry and count from an earlier series must not survive a search that finds
  // nothing.
  program.seriesList = {"", "OLD"};
  state.seriesFileCount = 1;
  EXPECT_EQ(collect(1, "C:\\NOWHERE\\X.*", "X", "*"), Names{});
  EXPECT_EQ(state.seriesFileCount, 0);
}

// Case is ignored, and ".*" also matches a name without a dot; an empty pattern matches nothing.
TEST_F(CollectSeriesTest, PatternsMatchLikeDirectorySearches) {
  const std::tuple<const char*, const char*, bool> cases[] = {
      {"news.txt", "*.*", true},     {"news", "*.*", true},          {"NEWS.TXT", "news.*", true},
      {"news", "NEWS.*", true},      {"newsx.txt", "news.*", false}, {"a.b.001", "*.001", true},
      {"news.txt", "n?ws.t*", true}, {"news.txt", "*.doc", false},   {"x", "", false},
  };
  for (const auto& [name, pattern, match] : cases)
    EXPECT_EQ(matchesPattern(name, pattern), match) << name << " " << pattern;
}

}  // namespace
