// The condensed header of mail and news items.
#include "core/namespaces.h"
#include "viewer/ViewerTest.h"

using namespace mavrino;
using namespace mavrino::layers;

namespace {

using HeaderTest = ViewerTest;

// Collects screen rows 1 to n, so that one comparison covers the order of the lines and the blank
// rows after the item too.
std::vector<std::string> rows(const ProgramTest& t, const Screen& screen, int n) {
  std::vector<std::string> out;
  for (int r = 1; r <= n; ++r) out.push_back(screen.row(r));
  (void)t;
  return out;
}

TEST_F(HeaderTest, NewsItemShowsDateFromNewsgroupsSubjectThenTheBody) {
  show(fixture("reader-news3.txt"));
  EXPECT_EQ(rows(*this, screen, 9),
            (std::vector<std::string>{"Date: Mon, 03 Jun 2024 10:00:00 +0000",
                                      "From: Alice Archer <alice@example.com>",
                                      "Newsgroups: comp.lang.misc", "Subject: First news item", "",
                                      "The first body line.", "The second body line.", ".", ""}));
  // Four header lines, the empty line, two body lines and the closing "." make 8; row 9 is already
  // past the item.
  EXPECT_EQ(state.itemLineCount, 8);
}

TEST_F(HeaderTest, ShortMailHeaderGrowsToTheCondensedOneWithoutLosingTheBody) {
  show("From: a\nSubject: b\n\nHello\n");
  EXPECT_EQ(rows(*this, screen, 7), (std::vector<std::string>{"(no Date:)", "From: a", "(Mail)",
                                                              "Subject: b", "", "Hello", ""}));
  EXPECT_EQ(state.itemLineCount, 6);
  show("From: a\nNewsgroups: x.y\nSubject: b\n\nHello\n");
  EXPECT_EQ(row(3), "Newsgroups: x.y");
}

// Reply-To wins although mailto comes first in the source. The line of two blanks counts as the
// empty line that ends the header.
TEST_F(HeaderTest, FifthLineIsReplyToElseMailto) {
  show("Subject: s\nmailto: me@x\nReply-To: you@y\n  \nbody\n");
  EXPECT_EQ(row(5), "Reply-To: you@y");
  EXPECT_EQ(row(6), "");
  EXPECT_EQ(row(7), "body");
  show("Subject: s\n  MailTo: me@x  \n\nbody\n");
  EXPECT_EQ(row(5), "MailTo: me@x");
}

TEST_F(HeaderTest, ItemsShownUnchanged) {
  std::string onlyReplyTo = "Reply-To: x\n\nbody\n";
  show(onlyReplyTo);
  EXPECT_EQ(row(1), "Reply-To: x");
  state.showFullHeader = 1;
  show("From: a\nSubject: b\n\nHello\n");
  EXPECT_EQ(row(1), "From: a");
  state.showFullHeader = 0;
  // The flag is back at 0 here, so it is the Html format alone that keeps the header as it is; the
  // count stays at the 4 source lines.
  state.format = Format::Html;
  show("From: a\nSubject: b\n\nHello\n");
  EXPECT_EQ(row(1), "From: a");
  EXPECT_EQ(state.itemLineCount, 4);
}

// Source and condensed form both have 6 lines, so the count alone would not tell them apart; row 4
// does, as it would be "Date: d" in the source.
TEST_F(HeaderTest, BodyStartsAtTheSecondEmptyLineWhenTheFirstIsInsideTheHeader) {
  show("From: a\n\nSubject: b\nDate: d\n\nbody\n");
  EXPECT_EQ(row(4), "Subject: b");
  EXPECT_EQ(row(5), "");
  EXPECT_EQ(row(6), "body");
  EXPECT_EQ(state.itemLineCount, 6);
}

// With no end of the header to be found, the source lines follow the condensed header whole: 4 + 1
// + 2 = 7 lines, with the Subject shown twice.
TEST_F(HeaderTest, NoEmptyLineKeepsTheWholeItemAfterAnEmptyLine) {
  show("Subject: s\nbody\n");
  EXPECT_EQ(row(4), "Subject: s");
  EXPECT_EQ(row(5), "");
  EXPECT_EQ(row(6), "Subject: s");
  EXPECT_EQ(row(7), "body");
  EXPECT_EQ(state.itemLineCount, 7);
}

TEST_F(HeaderTest, PoorFormatMailAlwaysShowsTheFullHeader) {
  state.format = Format::FuzzyMail;
  show(fixture("reader-poor3.txt"));
  EXPECT_EQ(state.showFullHeader, 1);
  EXPECT_EQ(row(1), "From: ann@example.com");
}

}  // namespace
