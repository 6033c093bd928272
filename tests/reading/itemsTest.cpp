// Any item's bytes and header fields, asked by item number: the fields as
// they stand in the source and as the index line shows them.
#include <filesystem>
#include <string>
#include <vector>

#include "reading/indexLine.h"
#include "reading/items.h"
#include "reading/readSource.h"
#include "support/TestProgram.h"

namespace {

using reading::HeaderField;

std::string padded(std::string text, std::size_t columns) {
  text.resize(columns, ' ');
  return text;
}

class ItemsTest : public ProgramTest {
 protected:
  void read(std::string_view bytes, Format format) {
    writeFile("C:\\SOURCE.TXT", bytes);
    readNamed("C:\\SOURCE.TXT", format);
  }
  void readNamed(const std::string& dosName, Format format) {
    state.sourceName = dosName;
    state.format = format;
    ASSERT_TRUE(runReadingPass(program));
  }
  std::string bytesOf(std::int64_t item) {
    const reading::ItemRange range = reading::itemRange(program, item);
    std::string bytes(static_cast<std::size_t>(range.end - range.begin), '\0');
    program.sourceFile->readAt(range.begin, bytes.data(), range.end - range.begin);
    return bytes;
  }
};

// An encoded, folded subject; a sender cut to its columns; an item without
// a date: in each format the raw field is the header's own text, the shown
// one is what its index line holds in that field's columns.
TEST_F(ItemsTest, RawFieldsStandAsInTheHeaderAndShownFieldsAsInTheIndex) {
  const std::string subject = "Subject: =?UTF-8?Q?Caf=C3=A9?=\n au lait";
  const std::string sender = "From: A sender whose name is long <long@example.org>";
  const std::string date = "Date: Mon, 3 Jun 2024 10:00:00 +0000";
  const std::string header1 = date + "\n" + sender + "\n" + subject + "\n";
  const std::string header2 = "From: Bob <bob@example.org>\nSubject: plain\n";
  // Poor-format mail begins an item where four fields change, so its
  // second item has a date of its own.
  const std::string date2 = "Date: Tue, 4 Jun 2024 10:00:00 +0000";
  struct Case {
    const char* name;
    Format format;
    std::string source;
    std::string rawDate2, shownDate2;
  };
  const std::vector<Case> cases = {
      {"news", Format::NewsMail, header1 + "\nbody\n.\n" + header2 + "\nbody\n.\n", "",
       std::string(11, ' ')},
      {"mbox", Format::NewsMail,
       "From a@b Mon Jun  3 10:00:00 2024\n" + header1 +
           "\nbody\n\nFrom b@c Tue Jun  4 10:00:00 2024\n" + header2 + "\nbody\n",
       "", std::string(11, ' ')},
      {"poor", Format::FuzzyMail,
       header1 + "To: x\n\nbody\n\n" + header2 + "To: y\n" + date2 + "\n\nbody\n", date2,
       " 4 Jun 2024"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    read(c.source, c.format);
    ASSERT_GE(state.itemCount, 2);
    reading::ItemReader reader(program, 4096);
    // The poor format shows the field's first line alone.
    const bool poor = c.format == Format::FuzzyMail;
    EXPECT_EQ(reader.raw(1, HeaderField::Subject), subject);
    EXPECT_EQ(reader.raw(1, HeaderField::Sender), sender);
    EXPECT_EQ(reader.raw(1, HeaderField::Date), date);
    EXPECT_EQ(reader.raw(2, HeaderField::Subject), "Subject: plain");
    EXPECT_EQ(reader.raw(2, HeaderField::Date), c.rawDate2);

    EXPECT_EQ(reader.shown(1, HeaderField::Date), " 3 Jun 2024");
    EXPECT_EQ(reader.shown(1, HeaderField::Sender), "A sender whose name ");
    EXPECT_EQ(reader.shown(1, HeaderField::Subject), padded(poor ? "Café" : "Café au lait", 40));
    EXPECT_EQ(reader.shown(2, HeaderField::Subject), padded("plain", 39));
    EXPECT_EQ(reader.shown(2, HeaderField::Date), c.shownDate2);

    for (std::int64_t k = 1; k <= 2; ++k) {
      const std::string line = reading::indexLineOf(program, k);
      EXPECT_EQ(line.substr(5), reader.shown(k, HeaderField::Date) + "  " +
                                    reader.shown(k, HeaderField::Sender) + "  " +
                                    reader.shown(k, HeaderField::Subject));
      EXPECT_EQ(reading::shownField(program, k, HeaderField::Subject),
                reader.shown(k, HeaderField::Subject));
      EXPECT_EQ(reading::rawField(program, k, HeaderField::Sender),
                reader.raw(k, HeaderField::Sender));
    }
    // Past the last item there is nothing to show.
    EXPECT_EQ(reader.shown(state.itemCount + 1, HeaderField::Subject), "");
    EXPECT_EQ(reader.raw(0, HeaderField::Subject), "");
  }
}

// The ranges lie end to end over the whole source, each item's bytes
// begin with its own first line, and every byte is held by its item.
TEST_F(ItemsTest, ItemRangesCoverTheSourceEndToEnd) {
  std::string mbox;
  for (int k = 1; k <= 5; ++k)
    mbox += "From m" + std::to_string(k) + "@x Mon Jun  3 10:00:00 2024\nSubject: s" +
            std::to_string(k) + "\n\n" + std::string(static_cast<std::size_t>(k) * 37, 'b') +
            "\n\n";
  read(mbox, Format::NewsMail);
  ASSERT_EQ(state.itemCount, 5);
  EXPECT_EQ(reading::itemRange(program, 1).begin, 0);
  EXPECT_EQ(reading::itemRange(program, 5).end, static_cast<std::int64_t>(mbox.size()));
  for (std::int64_t k = 1; k <= 5; ++k) {
    SCOPED_TRACE(k);
    const reading::ItemRange range = reading::itemRange(program, k);
    if (k < 5) {
      EXPECT_EQ(range.end, reading::itemRange(program, k + 1).begin);
    }
    EXPECT_TRUE(bytesOf(k).starts_with("From m" + std::to_string(k) + "@x"));
    EXPECT_EQ(reading::itemHolding(program, range.begin), k);
    EXPECT_EQ(reading::itemHolding(program, range.end - 1), k);
  }
}

// Item 1 of an mbox with text before its first postmark has no header:
// its line shows a subject of its own, and it has no raw fields.
TEST_F(ItemsTest, TextBeforeTheFirstPostmarkShowsItsOwnSubject) {
  read("a note before any message\n\nFrom a@b Mon Jun  3 10:00:00 2024\nSubject: first\n\nx\n",
       Format::NewsMail);
  ASSERT_EQ(state.itemCount, 2);
  EXPECT_EQ(reading::shownField(program, 1, HeaderField::Subject),
            padded("(text before the first message)", 39));
  EXPECT_EQ(reading::shownField(program, 1, HeaderField::Sender), std::string(20, ' '));
  EXPECT_EQ(reading::rawField(program, 1, HeaderField::Subject), "");
  EXPECT_EQ(reading::shownField(program, 2, HeaderField::Subject), padded("first", 39));
  EXPECT_EQ(reading::flagOf(program, 1), 0);
}

// A Maildir's messages have a flag column (N for the two in new/), which
// the subject gives its first column to; the same messages as an mbox
// have none.
TEST_F(ItemsTest, AFoldersMessagesHaveAFlagBesideTheSubject) {
  for (const char* name : {"maildir", "folders.mbox"}) {
    SCOPED_TRACE(name);
    std::filesystem::copy(std::string(MAVRINO_FIXTURES) + "/folders/" + name,
                          host(std::string("C:\\") + name),
                          std::filesystem::copy_options::recursive);
    readNamed(std::string("C:\\") + name, Format::NewsMail);
    ASSERT_EQ(state.itemCount, 14);
    const bool folder = name[0] == 'm';
    for (std::int64_t k = 1; k <= 14; ++k) {
      SCOPED_TRACE(k);
      EXPECT_EQ(reading::flagOf(program, k), !folder ? 0 : k >= 13 ? 'N' : ' ');
      const std::string subject = reading::shownField(program, k, HeaderField::Subject);
      EXPECT_EQ(displayWidth(subject, Charset::Utf8), folder ? 38u : 39u);
    }
  }
}

}  // namespace
