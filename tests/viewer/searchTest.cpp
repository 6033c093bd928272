// Searching in the viewer and the index: /, ?, n and N, smart case, the
// matches shown inverted, wrapping, not found, Escape, and a source that
// can no longer be read.
#include <filesystem>

#include "core/namespaces.h"
#include "core/textSearch.h"
#include "viewer/ViewerTest.h"
#include "viewer/search.h"

using namespace mavrino;
using namespace mavrino::layers;

namespace {

using SearchTest = ViewerTest;

// Three items; "target" on line 2 of item 1 and line 1 of item 3.
const std::string threeItems = "alpha\nbeta target\ngamma\n.\ndelta\n.\nx target y\nmore\n.\n";

bool invertedAt(const Screen& screen, int r, int from, int to) {
  for (int c = from; c <= to; ++c)
    if (!screen.cell(r, c).inverted) return false;
  return true;
}

TEST_F(SearchTest, SlashFindsTheNextLineAndNGoesOnAcrossItems) {
  show(threeItems, {"/", "target", "Enter"});
  EXPECT_EQ(state.itemNo, 1);
  EXPECT_EQ(cursorRow(), 2);
  EXPECT_TRUE(bottom().starts_with(" Msg.# 1  of 3 "));
  then({"n"});
  EXPECT_EQ(state.itemNo, 3);
  EXPECT_EQ(row(1), "x target y");
  EXPECT_EQ(cursorRow(), 1);
  EXPECT_TRUE(bottom().starts_with(" Msg.# 3  of 3 "));
  EXPECT_TRUE(beeps().empty());
  // The search starts after the cursor line: from line 2, target is elsewhere.
  show(threeItems, {"End", "/", "target", "Enter"});
  EXPECT_EQ(state.itemNo, 3);
}

TEST_F(SearchTest, QuestionMarkAndCapitalNSearchBackwards) {
  show(threeItems, {"Right", "Right", "?", "target", "Enter"});
  EXPECT_EQ(state.itemNo, 1);
  EXPECT_EQ(cursorRow(), 2);
  then({"N"});
  EXPECT_EQ(state.itemNo, 3);
  EXPECT_EQ(cursorRow(), 1);
  then({"n"});  // n keeps the backward direction
  EXPECT_EQ(state.itemNo, 1);
}

TEST_F(SearchTest, PassingTheEndWrapsAndSaysSo) {
  show(threeItems, {"Right", "Right", "/", "target", "Enter"});
  EXPECT_EQ(state.itemNo, 1);
  EXPECT_EQ(bottom(), " Search wrapped");
  EXPECT_EQ(cursorRow(), 2);
  then({"Down"});  // the next key brings the status line back
  EXPECT_TRUE(bottom().starts_with(" Msg.# 1  of 3 "));
  EXPECT_EQ(cursorRow(), 2);
  // The only match is the cursor line itself: found again after a wrap.
  show("one\nonly here\n.\nother\n.\n", {"/", "only", "Enter", "n"});
  EXPECT_EQ(state.itemNo, 1);
  EXPECT_EQ(cursorRow(), 2);
  EXPECT_EQ(bottom(), " Search wrapped");
}

TEST_F(SearchTest, NotFoundLeavesThePageBeepsAndSays) {
  show(threeItems, {"Right", "End", "/", "absent", "Enter"});
  EXPECT_EQ(state.itemNo, 2);
  EXPECT_EQ(row(1), "delta");
  EXPECT_EQ(cursorRow(), 2);
  EXPECT_EQ(bottom(), " Not found: absent");
  EXPECT_EQ(beeps().size(), 1u);
}

TEST_F(SearchTest, SmartCasePlainTextAndCharsets) {
  struct Case {
    std::string line;
    std::string pattern;
    bool found;
  };
  const Case cases[] = {
      {"L'ÉCOLE des femmes", "école", true},
      {"L'ÉCOLE des femmes", "École", false},
      {"L'École des femmes", "École", true},
      {"\x90"
       "COLE in code page 437",
       "école", true},
      {"ΑΘΗΝΑ", "αθηνα", true},
      {"Target", "target", true},
      {"target", "Target", false},
      {"a.c and a\\b", "a\\b", true},
      {"abc", "a.c", false},
      {"K\xe2\x84\xaa", "kk", false},  // the Kelvin sign is no letter k
      {"tab\there", "tab     here", true},
  };
  for (const Case& c : cases) {
    show("first\n.\n" + c.line + "\n.\n", {"/", c.pattern, "Enter"});
    EXPECT_EQ(state.itemNo, c.found ? 2 : 1) << c.pattern << " in " << c.line;
  }
}

TEST_F(SearchTest, MatchesOnThePageAreInverted) {
  show(threeItems, {"Right", "Right", "/", "target", "Enter"});  // wraps to item 1
  then({"n"});
  EXPECT_EQ(row(1), "x target y");
  EXPECT_TRUE(invertedAt(screen, 1, 3, 8));
  EXPECT_FALSE(screen.cell(1, 2).inverted);
  EXPECT_FALSE(screen.cell(1, 9).inverted);
  // On a marked bar the match shows in the normal pair.
  then({"F1"});
  EXPECT_TRUE(invertedAt(screen, 1, 1, 2));
  EXPECT_FALSE(screen.cell(1, 3).inverted);
  EXPECT_TRUE(invertedAt(screen, 1, 9, 80));
}

TEST_F(SearchTest, TheCondensedHeaderIsSearchedAsShown) {
  const std::string mail =
      "From: a@b\nSubject: first\n\nbody\n.\nFrom: c@d\n\nno subject here\n.\n";
  show(mail, {"/", "(no subject", "Enter"});
  EXPECT_EQ(state.itemNo, 2);
  EXPECT_EQ(row(4), "(no Subject:)");
  EXPECT_EQ(cursorRow(), 4);
}

TEST_F(SearchTest, EscapeAtThePromptKeepsThePage) {
  show(threeItems, {"End", "/", "tar", "Esc"});
  EXPECT_EQ(state.itemNo, 1);
  EXPECT_EQ(cursorRow(), 2);
  EXPECT_TRUE(bottom().starts_with(" Msg.# 1  of 3 "));
  then({"n"});  // nothing was searched for yet
  EXPECT_EQ(state.itemNo, 1);
  EXPECT_TRUE(beeps().empty());
}

TEST_F(SearchTest, EscapeStopsALongSearchAndOtherKeysWait) {
  program.viewer.search.progressAfterSeconds = 0;
  show(items(50), {"End", "/", "absent", "Enter", "Esc"});
  EXPECT_EQ(state.itemNo, 1);
  EXPECT_EQ(cursorRow(), 2);
  EXPECT_TRUE(bottom().starts_with(" Msg.# 1  of 50 "));
  EXPECT_TRUE(beeps().empty());
  EXPECT_EQ(program.phase, Phase::View);
  // A key pressed while the search runs is read after it.
  show(items(50), {"/", "item 40", "Enter", "Right"});
  EXPECT_EQ(state.itemNo, 41);
}

TEST_F(SearchTest, PromptRecallsAndRepeatsPatterns) {
  show(threeItems,
       {"/", "gamma", "Enter", "/", "target", "Enter", "Right", "/", "Up", "Up", "Enter"});
  EXPECT_EQ(state.itemNo, 1);  // from item 3 round to gamma in item 1
  EXPECT_EQ(bottom(), " Search wrapped");
  show(threeItems, {"/", "target", "Enter", "/", "Enter"});  // empty: the last one again
  EXPECT_EQ(state.itemNo, 3);
  // A long pattern scrolls inside the row; control characters are not typed.
  show(threeItems, {"/", std::string(100, 'w') + "\x01" + "xyz"});
  EXPECT_EQ(bottom(), " Search: " + std::string(67, 'w') + "xyz");
}

TEST_F(SearchTest, ASourceThatCannotBeReadEndsTheSearch) {
  show(threeItems, {"End"});
  std::filesystem::resize_file(host("C:\\MAIL\\NEWS.TXT"), 10);
  then({"/", "absent", "Enter"});
  EXPECT_EQ(bottom(), " Search stopped: the source cannot be read  [any key]");
  EXPECT_EQ(beeps().size(), 1u);
  show(threeItems, {"End"});
  std::filesystem::resize_file(host("C:\\MAIL\\NEWS.TXT"), 10);
  then({"/", "absent", "Enter", "x"});
  EXPECT_EQ(state.itemNo, 1);
  EXPECT_EQ(cursorRow(), 2);
  EXPECT_TRUE(bottom().starts_with(" Msg.# 1  of 3 "));
}

TEST_F(SearchTest, IndexSearchBringsTheLineToTheTop) {
  std::string mail;
  for (const char* from : {"Ann", "Bob", "Cy", "Bob", "Dee"})
    mail += std::string("From: ") + from + "\nSubject: hi\n\nbody\n.\n";
  struct Case {
    std::initializer_list<std::string_view> keys;
    int top;
  };
  for (const Case& c :
       {Case{{"F6", "/", "bob", "Enter"}, 2}, Case{{"F6", "/", "bob", "Enter", "n"}, 4},
        Case{{"F6", "/", "bob", "Enter", "n", "n"}, 2}, Case{{"F6", "/", "bob", "Enter", "N"}, 4},
        Case{{"F6", "/", "Enter"}, 2}}) {  // empty: the last pattern again
    show(mail, c.keys);
    EXPECT_TRUE(row(4).starts_with("  " + std::to_string(c.top) + ".")) << row(4);
    if (c.top > 1) {
      EXPECT_EQ(bottom().substr(42, 2), std::to_string(c.top) + " ");
    }
  }
  show(mail, {"F6", "/", "bob", "Enter", "n", "Enter"});
  EXPECT_EQ(state.itemNo, 4);
  show(mail, {"F6", "/", "zed", "Enter"});
  EXPECT_EQ(bottom(), " Not found: zed");
  EXPECT_EQ(beeps().size(), 1u);
  show(mail, {"F6", "/", "zed", "Enter", "3", "Enter"});  // digits keep their meaning
  EXPECT_EQ(state.itemNo, 3);
}

// A backward search that lands on the first line of an item: another
// item's (found by the scan, its match at the item's first byte or
// further in) or the item on screen's, from a line below it.
TEST_F(SearchTest, BackwardSearchLandsOnTheFirstLineOfAnItem) {
  struct Case {
    std::string source;
    std::initializer_list<std::string_view> keys;
    std::int64_t item;
  };
  const Case cases[] = {
      {"x target y\nmore\n.\nbeta\n.\ngamma\n.\n", {"Right", "Right", "?", "target", "Enter"}, 1},
      {"alpha\n.\ntarget first\nmore\n.\ngamma\n.\n",
       {"Right", "Right", "?", "target", "Enter"},
       2},
      {threeItems, {"Right", "Right", "End", "?", "target", "Enter"}, 3},
      {"target\n.\nbeta\n.\n", {"?", "target", "Enter"}, 1},  // round to the cursor line
  };
  for (const Case& c : cases) {
    show(c.source, c.keys);
    EXPECT_EQ(state.itemNo, c.item) << c.source;
    EXPECT_EQ(cursorRow(), 1) << c.source;
    EXPECT_EQ(bottom().find("Not found"), std::string::npos) << c.source << bottom();
  }
}

// Round the index backward, the top line itself is the last one looked at:
// when it is the only one that holds the pattern, it stays on top.
TEST_F(SearchTest, BackwardIndexSearchWrapsToTheTopLine) {
  std::string mail;
  for (const char* from : {"Ann", "Bob", "Cy", "Dee"})
    mail += std::string("From: ") + from + "\nSubject: hi\n\nbody\n.\n";
  for (const char* name : {"ann", "cy"}) {
    show(mail, {"F6", "/", name, "Enter", "N"});
    const std::string top = std::string(name) == "ann" ? "1" : "3";
    EXPECT_TRUE(row(4).starts_with("  " + top + ".")) << name << ": " << row(4);
    EXPECT_EQ(bottom().find("Not found"), std::string::npos) << name << bottom();
    EXPECT_TRUE(beeps().empty()) << name;
  }
}

// The lines of a long index are searched in runs on several threads: the
// line found is still the first one round the list from the top.
TEST_F(SearchTest, ALongIndexSearchFindsTheFirstLineInTurn) {
  std::string news;
  for (int k = 1; k <= 40000; ++k)
    news +=
        "Subject: " + std::string(k % 3000 == 0 ? "zeta " : "item ") + std::to_string(k) + "\n.\n";
  show(news, {});
  const SearchPattern zeta("zeta");
  const struct {
    std::int64_t top;
    bool backward;
    std::int64_t found;
  } cases[] = {{1, false, 3000},      {3000, false, 6000}, {39000, false, 3000},
               {1, true, 39000},      {3001, true, 3000},  {3000, true, 39000},
               {20000, false, 21000}, {20000, true, 18000}};
  for (const auto& c : cases)
    EXPECT_EQ(viewer::findIndexLine(program, zeta, c.top, c.backward), c.found)
        << c.top << c.backward;
  // The only line that holds the pattern is the top one: found round the list.
  for (bool backward : {false, true})
    EXPECT_EQ(viewer::findIndexLine(program, SearchPattern("zeta 39000"), 39000, backward), 39000)
        << backward;
  EXPECT_EQ(viewer::findIndexLine(program, SearchPattern("absent"), 5, false), std::nullopt);
}

// Every index line is made from the source as the search goes: a long
// search shows how far it has come and Escape stops it without a message.
TEST_F(SearchTest, EscapeStopsALongIndexSearch) {
  program.viewer.search.progressAfterSeconds = 0;
  show(items(40000), {"F6", "/", "absent", "Enter", "Esc"});
  EXPECT_TRUE(beeps().empty());
  EXPECT_TRUE(bottom().starts_with(" [PgUp] / [PgDn] or INPUT NUMBER")) << bottom();
  show(items(40000), {"F6", "/", "absent", "Enter", "Esc", "2", "Enter"});
  EXPECT_EQ(state.itemNo, 2);
}

TEST(SearchPatternTest, ScanFindsTheAnchorAcrossBlockEdges) {
  // Places around the 16-byte steps of the fast scan, both cases.
  for (std::size_t at : {0u, 1u, 15u, 16u, 17u, 31u, 40u}) {
    for (const char* word : {"Needle", "NEEDLE", "needle"}) {
      std::string bytes(48, 'x');
      bytes.replace(at, 6, word);
      SearchPattern caseless("needle");
      const char* found =
          caseless.scan(bytes.data(), bytes.data() + bytes.size(), bytes.data() + bytes.size());
      ASSERT_NE(found, nullptr) << at << word;
      EXPECT_EQ(found - bytes.data(), static_cast<std::ptrdiff_t>(at));
      SearchPattern exact("NEEDLE");
      const char* exactFound =
          exact.scan(bytes.data(), bytes.data() + bytes.size(), bytes.data() + bytes.size());
      EXPECT_EQ(exactFound != nullptr, std::string(word) == "NEEDLE") << at << word;
    }
  }
  // A place in the first range whose anchor runs on into the limit counts;
  // one past the range does not.
  std::string bytes = std::string(20, 'x') + "needle";
  SearchPattern p("needle");
  EXPECT_NE(p.scan(bytes.data(), bytes.data() + 21, bytes.data() + bytes.size()), nullptr);
  EXPECT_EQ(p.scan(bytes.data(), bytes.data() + 20, bytes.data() + bytes.size()), nullptr);
  EXPECT_EQ(p.scan(bytes.data(), bytes.data() + 21, bytes.data() + 25), nullptr);
  EXPECT_EQ(SearchPattern("ÉÉ").anchor(), "");
}

// The raw form of a pattern in the source: what the scan lets through to
// be matched as shown, and what it may skip.
TEST(SearchPatternTest, ScanKnowsTheRawFormsOfAMatch) {
  struct Case {
    std::string pattern;
    std::string bytes;
    bool candidate;
  };
  const Case cases[] = {
      {"the dog", "a the dog b", true},
      {"the dog", "the\tdog", true},
      {"the    dog", "the\tdog", true},  // a TAB may show as the four blanks
      {"the dog", "the  dog", false},
      {"the dog", "the cat dog", false},
      {"the dog", "the\ndog", false},
      {"the dog", "THE DOG", true},
      {"The dog", "the dog", false},
      {"l'école",
       "l'\xc3\xa9"
       "cole",
       true},  // UTF-8
      {"l'école",
       "L'\x82"
       "COLE",
       true},  // code page 437
      {"l'école", "l'ecole", false},
      {"a é b",
       "a \xc3\xa9"
       " b",
       true},
      {"a é b", "a  b", false},
      {"x.y", "z x.y", true},
      {"café", "caf\xc3\xa9", true},
      {"café", "cafe caf x", false},
      {" dog", "the\tdog", true},
      {" dog", "hotdog", false},
      {"dog ", "dog", false},
  };
  for (const Case& c : cases) {
    SearchPattern p(c.pattern);
    const char* end = c.bytes.data() + c.bytes.size();
    EXPECT_EQ(p.scan(c.bytes.data(), end, end) != nullptr, c.candidate)
        << c.pattern << " in " << c.bytes;
  }
  EXPECT_EQ(SearchPattern("école du soir").anchor(), "cole");
}

}  // namespace

namespace {

TEST(SearchPatternTest, AParagraphInRowsIsMatchedAcrossThem) {
  const SearchPattern pattern("reported a temporary");
  const std::vector<std::string_view> rows = {"server reported", "a temporary failure", "reported",
                                              "a temporary"};
  const SearchPattern::RowMatches m = pattern.findInRows(rows);
  EXPECT_EQ(m.begins, (std::vector<bool>{true, false, true, false}));
  ASSERT_EQ(m.covered[0].size(), 1u);
  EXPECT_EQ(m.covered[0][0].begin, 7u);
  EXPECT_EQ(m.covered[0][0].end, 15u);
  ASSERT_EQ(m.covered[1].size(), 1u);
  EXPECT_EQ(m.covered[1][0].begin, 0u);
  EXPECT_EQ(m.covered[1][0].end, 11u);
  EXPECT_EQ(m.covered[3].size(), 1u);
  EXPECT_TRUE(SearchPattern("x").findInRows({"a", "b"}).covered[0].empty());
}

}  // namespace
