// The index's views on a small mailing-list archive: threads, the sorts,
// the limit, and typed numbers and Right/Left that follow the view.
#include <cstdlib>

#include "core/namespaces.h"
#include "core/text.h"
#include "viewer/ViewerTest.h"

using namespace mavrino;
using namespace mavrino::layers;

namespace {

class IndexViewTest : public ViewerTest {
 protected:
  // The archive read, the index opened and the keys pressed in it.
  void inIndex(std::initializer_list<std::string_view> keys) {
    press({"F6"});
    press(keys);
    show(fixture("mail/thread.mbox"));
  }
  // The item numbers on the list rows, up to the first empty one.
  std::vector<int> listed() const {
    std::vector<int> numbers;
    for (int r = 4; r <= state.screenRows - 2 && !trimRight(row(r)).empty(); ++r)
      numbers.push_back(std::atoi(row(r).c_str()));
    return numbers;
  }
  // The subject column of a list row: the tree and the subject.
  std::string subjectColumn(int r) const {
    const std::string line = row(r);
    // "  1. " then 11 date columns, 2 blanks, 20 sender columns, 2 blanks.
    const std::string head = cutToWidth(line, 5 + 11 + 2 + 20 + 2, Charset::Utf8);
    return trimRight(line.substr(head.size()));
  }
  std::string title() const { return row(2); }
};

// The tree expected for the archive, written by hand: a missing parent
// whose two replies stay together, replies found by References, by
// In-Reply-To and by subject alone, a duplicate Message-ID, a reference
// loop, a message that names itself, and missing or unreadable dates.
TEST_F(IndexViewTest, ThreadsShowTheTreeOfTheArchive) {
  inIndex({"t"});
  EXPECT_EQ(title(), " Index Mail/News items in File: C:\\MAIL\\NEWS.TXT - threads");
  struct Row {
    int item;
    std::string subject;
  };
  const Row expected[] = {
      {6, "├─>Re: Gone missing"},
      {7, "└─>RE: Gone missing"},
      {1, "Reading old mail archives"},
      {3, "├─>"},
      {4, "│ └─>"},
      {9, "├─>"},
      {8, "└─>"},
      {2, "Line ends: CR LF, CR or LF"},
      {5, "└─>"},
      {13, "  └─>"},
      {11, "Re: Loop"},
      {10, "└─>"},
      {12, "Self"},
  };
  ASSERT_EQ(listed().size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const int r = 4 + static_cast<int>(i);
    EXPECT_EQ(listed()[i], expected[i].item) << "row " << r;
    EXPECT_EQ(subjectColumn(r), expected[i].subject) << "row " << r;
  }
}

// Poor-format mail has no ids: its replies go under the subject they
// answer, and each keeps its place by date.
TEST_F(IndexViewTest, PoorFormatMailThreadsBySubject) {
  auto message = [](std::string_view from, std::string_view subject, std::string_view day) {
    return "From: " + std::string(from) + "\nTo: list-" + std::string(from) +
           "\nSubject: " + std::string(subject) + "\nDate: " + std::string(day) +
           " Nov 2026 10:00:00 +0000\n\nText.\n\n";
  };
  state.format = Format::FuzzyMail;
  show(message("Ada", "Re: Plans", "04") + message("Bo", "Plans", "02") +
           message("Cy", "Other things", "03") + message("Dee", "Re: Plans", "03"),
       {"F6", "t"});
  EXPECT_EQ(listed(), (std::vector<int>{2, 4, 1, 3}));
  EXPECT_EQ(subjectColumn(4), "Plans");
  EXPECT_EQ(subjectColumn(5), "├─>");
  EXPECT_EQ(subjectColumn(6), "└─>");
  EXPECT_EQ(subjectColumn(7), "Other things");
}

TEST_F(IndexViewTest, TheKeyAgainAndEscapeKeepTheScreenOfTheFileOrder) {
  inIndex({"t", "t"});
  EXPECT_EQ(title(), " Index Mail/News items in File: C:\\MAIL\\NEWS.TXT");
  EXPECT_EQ(listed(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
  EXPECT_EQ(subjectColumn(6), "Re: Reading old mail archives");
}

TEST_F(IndexViewTest, EachSortOrderAndItsReverse) {
  struct Case {
    std::string answer, title;
    std::vector<int> items;
  };
  const Case cases[] = {
      {"d", " - by date", {6, 7, 1, 3, 4, 9, 2, 5, 8, 10, 11, 12, 13}},
      // Missing and unreadable dates stay last, in file order.
      {"D", " - by date, reversed", {11, 10, 8, 5, 2, 9, 4, 3, 1, 7, 6, 12, 13}},
      {"s", " - by sender", {1, 4, 2, 3, 9, 5, 6, 7, 8, 10, 11, 12, 13}},
      // Case folded, "Re:"/"RE:" and doubled blanks left out; ties in file order.
      {"u", " - by subject", {6, 7, 2, 5, 13, 10, 11, 1, 3, 4, 8, 9, 12}},
      {"U", " - by subject, reversed", {12, 1, 3, 4, 8, 9, 10, 11, 2, 5, 13, 6, 7}},
      {"F", " - file order, reversed", {13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}},
  };
  for (const Case& c : cases) {
    program.viewer.indexView = {};
    inIndex({"s", c.answer});
    EXPECT_EQ(title(), " Index Mail/News items in File: C:\\MAIL\\NEWS.TXT" + c.title) << c.answer;
    EXPECT_EQ(listed(), c.items) << c.answer;
  }
}

TEST_F(IndexViewTest, SizeSortAndTheFileOrderAgain) {
  show("a longer first item\nwith two lines\n.\nb\n.\nthe third\n.\n", {"F6", "s", "z"});
  EXPECT_EQ(listed(), (std::vector<int>{2, 3, 1}));
  then({"F6", "s", "f"});
  EXPECT_EQ(listed(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(title(), " Index Mail/News items in File: C:\\MAIL\\NEWS.TXT");
}

TEST_F(IndexViewTest, EscapeAtTheSortPromptKeepsTheView) {
  inIndex({"t", "s", "Esc"});
  EXPECT_EQ(listed().front(), 6);
  EXPECT_NE(title().find(" - threads"), std::string::npos);
}

// Smart case: a pattern without capitals ignores case.
TEST_F(IndexViewTest, LimitShowsTheItemsWhoseDateSenderOrSubjectHoldIt) {
  struct Case {
    std::string pattern;
    std::vector<int> items;
  };
  const Case cases[] = {
      {"ada", {1, 4}},
      {"Loop", {10, 11}},
      {"loop", {10, 11}},
      {"LOOP", {}},
      {"Re:", {3, 4, 5, 6, 8, 9, 11, 13}},
      {"gone", {6, 7}},
  };
  for (const Case& c : cases) {
    program.viewer.indexView = {};
    press({"F6", "l"});
    for (char ch : c.pattern) press({std::string(1, ch)});
    press({"Enter"});
    show(fixture("mail/thread.mbox"));
    if (c.items.empty()) {
      // Nothing holds it: a message, and the view stays as it was.
      EXPECT_NE(bottom().find("No item holds: LOOP"), std::string::npos);
      EXPECT_EQ(listed().size(), 13u);
      continue;
    }
    EXPECT_EQ(listed(), c.items) << c.pattern;
    EXPECT_EQ(title(),
              " Index Mail/News items in File: C:\\MAIL\\NEWS.TXT - limited: " + c.pattern);
  }
}

TEST_F(IndexViewTest, AnEmptyLimitShowsAllAgainAndALimitKeepsTheOrder) {
  inIndex({"s", "D", "l", "a", "d", "a", "Enter"});
  EXPECT_EQ(listed(), (std::vector<int>{4, 1}));
  // The name gives way to the view's words where both do not fit.
  EXPECT_EQ(title(),
            " Index Mail/News items in File: ..L\\NEWS.TXT - by date, reversed - limited: ada");
  then({"F6", "l", "Enter"});
  EXPECT_EQ(listed().size(), 13u);
  EXPECT_EQ(title(), " Index Mail/News items in File: C:\\MAIL\\NEWS.TXT - by date, reversed");
}

// The number column shows each item's own number, so a typed number reads
// that item; Enter on the bar reads the item under it; Right and Left then
// step in the view's order.
TEST_F(IndexViewTest, NumbersAndRightLeftFollowTheView) {
  struct Case {
    std::vector<std::string_view> keys;
    int item;
  };
  const Case cases[] = {
      {{"t", "9", "Enter"}, 9},
      {{"t", "9", "Enter", "Right"}, 8},
      {{"t", "9", "Enter", "Right", "Right"}, 2},
      {{"t", "9", "Enter", "Left", "Left"}, 3},
      {{"t", "Down", "Down", "Enter"}, 3},
      {{"t", "Home", "Enter", "Left"}, 6},
      {{"t", "End", "Enter", "Right"}, 12},
      {{"s", "d", "8", "Enter", "Right"}, 10},
      // A number the limit leaves out reads it; Right goes on in file order.
      {{"l", "a", "d", "a", "Enter", "7", "Enter", "Right"}, 8},
      // Back in the file's order Right is the next item again.
      {{"t", "t", "9", "Enter", "Right"}, 10},
  };
  for (const Case& c : cases) {
    program.viewer.indexView = {};
    program.viewer.indexFirstShown = 0;
    press({"F6"});
    for (std::string_view k : c.keys) press({k});
    show(fixture("mail/thread.mbox"));
    std::string keys;
    for (std::string_view k : c.keys) keys += std::string(k) + " ";
    EXPECT_EQ(state.itemNo, c.item) << keys;
  }
}

// Building a view of a large source reads every header in rounds; Escape
// between them stops it and the view stays as it was.
TEST_F(IndexViewTest, EscapeStopsBuildingAView) {
  show(items(40000), {"F6", "t", "Esc"});
  EXPECT_EQ(title(), " Index Mail/News items in File: C:\\MAIL\\NEWS.TXT");
  EXPECT_FALSE(program.viewer.indexView.chosen());
  show(items(40000), {"F6", "t"});
  EXPECT_EQ(title(), " Index Mail/News items in File: C:\\MAIL\\NEWS.TXT - threads");
}

// The search goes through the items in the file's order and brings the
// row of the one found to the top; a limit's left-out items are passed over.
TEST_F(IndexViewTest, SearchBringsTheRowFoundToTheTop) {
  inIndex({"t", "/", "L", "o", "o", "p", "Enter"});
  EXPECT_EQ(listed(), (std::vector<int>{10, 12}));
  program.viewer.indexView = {};
  inIndex({"l", "R", "e", ":", "Enter", "/", "M", "a", "r", "s", "h", "Enter"});
  EXPECT_EQ(bottom().find(" Not found: Marsh"), 0u);
  program.viewer.indexView = {};
  inIndex({"l", "R", "e", ":", "Enter", "/", "e", "l", "i", "Enter", "Enter"});
  EXPECT_EQ(state.itemNo, 6);
}

TEST_F(IndexViewTest, ReopenedTheIndexStartsAtTheRowOfTheItemRead) {
  inIndex({"t", "2", "Enter", "F6"});
  EXPECT_EQ(listed().front(), 2);
  EXPECT_NE(title().find(" - threads"), std::string::npos);
}

TEST_F(IndexViewTest, ANewSourceStartsInTheFileOrder) {
  inIndex({"t", "Esc"});
  show(items(3), {"F6"});
  EXPECT_EQ(listed(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(title(), " Index Mail/News items in File: C:\\MAIL\\NEWS.TXT");
}

}  // namespace
