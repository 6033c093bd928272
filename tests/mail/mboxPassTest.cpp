#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/namespaces.h"
#include "mail/mboxPass.h"

using namespace mavrino;
using namespace mavrino::core;
using namespace mavrino::sources;

namespace {

struct Split {
  std::vector<std::int64_t> starts{1};  // where each message begins, from 1
  std::vector<int> lateLines;           // linesInItem() of each new message
  std::vector<mail::IndexFields> fields;
};

// Feeds the text line by line (LF or CRLF ends) as the reading pass would.
Split split(const std::string& text) {
  mail::MboxPass pass;
  Split out;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + at, end - at);
    // Without this the empty line of a CRLF file would arrive as a lone CR. The offset is still
    // counted in the raw text, CR included.
    if (line.ends_with('\r')) line.remove_suffix(1);
    // On true the pass has moved on to the new message, so itemStart() and linesInItem() speak of
    // that one and finishedItem() of the one before.
    if (pass.feed(line, static_cast<std::int64_t>(at) + 1)) {
      out.starts.push_back(pass.itemStart());
      out.lateLines.push_back(pass.linesInItem());
      out.fields.push_back(pass.finishedItem());
    }
    at = end + 1;
  }
  // The last message has no successor to finish it, so fields ends up with one entry per start.
  out.fields.push_back(pass.currentItem());
  return out;
}

const std::string pm = "From a@b Mon Sep 17 00:00:00 2001\n";

TEST(MboxPass, MessagesBeginAtPostmarksAfterAnEmptyLine) {
  // The line "From the start" has no date and follows body directly, so it stays text, as does the
  // quoted >From line. The first message is 91 bytes long, which puts the second start at 92,
  // counted from 1.
  std::string text = pm + "From: A\nSubject: one\n\nbody\nFrom the start, this is text\n\n" + pm +
                     "Subject: two\n\n>From a@b Mon Sep 17 00:00:00 2001\n\n" + pm +
                     "Subject: three\n";
  Split s = split(text);
  ASSERT_EQ(s.starts.size(), 3u);
  EXPECT_EQ(text.substr(static_cast<std::size_t>(s.starts[1]) - 1, 30), pm.substr(0, 30));
  EXPECT_EQ(text.substr(static_cast<std::size_t>(s.starts[2]) - 1 + pm.size(), 14),
            "Subject: three");
  ASSERT_EQ(s.fields.size(), 3u);
  EXPECT_EQ(s.fields[0].subjectLine, "Subject: one");
  EXPECT_EQ(s.fields[1].subjectLine, "Subject: two");
  EXPECT_EQ(s.fields[2].subjectLine, "Subject: three");
  // After an empty line the postmark is enough, so the message is reported on its own first line.
  EXPECT_EQ(s.lateLines, (std::vector<int>{1, 1}));
}

TEST(MboxPass, APostmarkWithoutAnEmptyLineBeginsAMessageOnlyBeforeAHeader) {
  // The first message was cut short; the second's postmark follows at once.
  std::string text = pm + "Subject: cut\n\ntruncated te" + "\n" + pm + "Subject: next\n\n" +
                     "quoted:\n" + pm + "and more text\n";
  Split s = split(text);
  ASSERT_EQ(s.starts.size(), 2u);
  // Without an empty line the pass has to see the header that follows, so the report comes on the
  // second line of the message. The postmark after "quoted:" is followed by plain text and starts
  // nothing.
  EXPECT_EQ(s.lateLines, (std::vector<int>{2}));
  EXPECT_EQ(s.fields[1].subjectLine, "Subject: next");
}

// Inside a header block a postmark begins nothing, even before a field:
// the message it stands in goes on, its fields from the whole block.
TEST(MboxPass, APostmarkInsideAHeaderBlockDoesNotSplit) {
  const std::string cases[] = {
      pm + "From: A\n" + pm + "Subject: kept\n\nbody\n",
      pm + "From: A\nSubject: kept\n" + pm + "\nbody\n",
      pm + "From: A\nSubject: kept\n  folded on\n" + pm + "Date: Mon, 17 Sep 2001\n\nbody\n",
  };
  for (const std::string& text : cases) {
    Split s = split(text);
    EXPECT_EQ(s.starts.size(), 1u) << text;
    ASSERT_EQ(s.fields.size(), 1u) << text;
    EXPECT_TRUE(s.fields[0].subjectLine.starts_with("Subject: kept")) << text;
    EXPECT_EQ(s.fields[0].fromLine, "From: A") << text;
  }
}

TEST(MboxPass, CrlfFilesSplitAlike) {
  std::string text = pm + "Subject: one\n\nx\n\n" + pm + "Subject: two\n\ny\n";
  std::string crlf;
  for (char c : text) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  Split s = split(crlf);
  ASSERT_EQ(s.starts.size(), 2u);
  EXPECT_EQ(s.fields[1].subjectLine, "Subject: two");
}

TEST(MboxPass, APostmarkAloneIsOneMessage) {
  Split s = split(pm);
  EXPECT_EQ(s.starts.size(), 1u);
  EXPECT_EQ(s.fields[0].subjectLine, "");
}

TEST(MboxPass, IndexFieldsComeFromTheOwnHeaderBlockOnly) {
  std::string text = pm +
                     "DATE: Mon, 17 Sep 2001 10:00:00 +0000\n"
                     "from: Ann\n"
                     " <ann@example.org>\n"
                     "Subject: =?iso-8859-1?q?caf=E9?=\n"
                     "\t=?iso-8859-1?q?_cr=E8me?=\n"
                     "Subject: a second subject is not used\n"
                     "\n"
                     "From: Somebody Else\n"
                     "Date: Tue, 1 Jan 2002 00:00:00 +0000\n";
  Split s = split(text);
  ASSERT_EQ(s.fields.size(), 1u);
  // Field names match in any case and come out in one spelling. Folded lines are joined, the first
  // of two subjects wins, and the From and Date after the empty line are body text.
  EXPECT_EQ(s.fields[0].dateLine, "Date: Mon, 17 Sep 2001 10:00:00 +0000");
  EXPECT_EQ(s.fields[0].fromLine, "From: Ann <ann@example.org>");
  EXPECT_EQ(s.fields[0].subjectLine, "Subject: café crème");
}

}  // namespace

#include "core/text.h"
#include "reading/indexLine.h"

namespace {

// The index columns of today's index line cut the decoded fields by screen
// columns: a wide character that does not fit is left out whole.
TEST(MboxPass, DecodedWideSubjectsFitTheIndexColumns) {
  std::string text =
      pm + "Subject: =?utf-8?b?" +
      "5pel5pys6Kqe44Gu5Lu25ZCN44Gn44GZ44CC5pel5pys6Kqe44Gu5Lu25ZCN44Gn44GZ44CC5pel5pys6Kqe" +
      "?=\nFrom: =?iso-8859-1?q?Andr=E9_Andr=E9_Andr=E9_Andr=E9?=\n\n";
  Split s = split(text);
  // Nineteen wide characters take 38 columns and a blank fills the field to 39.
  std::string subject = subjectField(s.fields[0].subjectLine);
  std::string sender = senderField(s.fields[0].fromLine);
  EXPECT_TRUE(isValidUtf8(subject));
  EXPECT_EQ(displayWidth(subject), 39u);
  EXPECT_TRUE(subject.starts_with("日本語の件名です。")) << subject;
  EXPECT_EQ(subject.back(), ' ');  // the 20th wide character would need columns 40 and 41
  // The cut is at 20 columns, which are 23 bytes here since each é takes two.
  EXPECT_EQ(sender, "André André André An");
}

}  // namespace
