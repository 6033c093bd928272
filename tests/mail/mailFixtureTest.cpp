// The generated mbox of tests/fixtures/mail (see makeMail.py there): what
// Python's mailbox and email packages make of it is what this module makes.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/namespaces.h"
#include "mail/mboxPass.h"
#include "mail/showItem.h"

using namespace mavrino;
using namespace mavrino::core;

namespace {

// Binary mode keeps the bytes and offsets as they are on disk. A file that cannot be opened yields
// an empty string, which the size checks in the tests then catch.
std::string readFile(const std::string& name) {
  std::ifstream in(std::string(MAVRINO_FIXTURES) + "/mail/" + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The items are views into bytes, so they are valid just as long as that string lives unchanged;
// in a copied Mbox they would still point into the original.
struct Mbox {
  std::string bytes;
  std::vector<std::string_view> items;
  std::vector<mail::IndexFields> fields;
};

// Feeds the file line by line and cuts it at the starts the pass reports. The pass counts offsets
// from 1 and the string from 0, hence the + 1 going in and the - 1 coming out.
Mbox splitFixture() {
  Mbox box;
  box.bytes = readFile("mail.mbox");
  mail::MboxPass pass;
  // The first message begins at 0 without being reported; feed() returns true for the later ones.
  std::vector<std::size_t> starts{0};
  for (std::size_t at = 0; at < box.bytes.size();) {
    std::size_t end = box.bytes.find('\n', at);
    if (end == std::string::npos) end = box.bytes.size();
    if (pass.feed(std::string_view(box.bytes).substr(at, end - at),
                  static_cast<std::int64_t>(at) + 1)) {
      // The start comes from the pass and not from the current line, because a message may be
      // recognised one line after its postmark. The fields taken here belong to the message that
      // has just ended.
      starts.push_back(static_cast<std::size_t>(pass.itemStart()) - 1);
      box.fields.push_back(pass.finishedItem());
    }
    at = end + 1;
  }
  // No later postmark closes the last message, so its fields are fetched here. The file size then
  // serves as the end of its slice, giving one more start than there are items.
  box.fields.push_back(pass.currentItem());
  starts.push_back(box.bytes.size());
  for (std::size_t k = 0; k + 1 < starts.size(); ++k)
    box.items.push_back(std::string_view(box.bytes).substr(starts[k], starts[k + 1] - starts[k]));
  return box;
}

std::string shownText(const mail::ShownItem& item) {
  std::string text;
  for (const mail::ShownLine& line : item.lines) text += line.text + "\n";
  return text;
}

TEST(MailFixture, EveryMessageIsOneItemWithItsOwnDecodedSubject) {
  Mbox box = splitFixture();
  std::istringstream subjects(readFile("mail.subjects"));
  std::vector<std::string> expected;
  for (std::string line; std::getline(subjects, line);) expected.push_back(line);
  // Checking the count first keeps the indexing below in range and catches an unreadable subjects
  // file.
  ASSERT_EQ(expected.size(), 13u);
  ASSERT_EQ(box.items.size(), expected.size());
  for (std::size_t k = 0; k < expected.size(); ++k) {
    EXPECT_EQ(box.fields[k].subjectLine, "Subject: " + expected[k]) << "item " << k + 1;
    EXPECT_TRUE(box.items[k].starts_with("From ")) << "item " << k + 1;
  }
  EXPECT_EQ(box.fields[0].fromLine, "From: André <andre@example.fr>");
  EXPECT_EQ(box.fields[10].fromLine, "From: Dev Eloper <dev@example.org>");
  EXPECT_EQ(box.fields[10].dateLine, "Date: Sun, 10 Mar 2024 12:00:00 +0000");
}

TEST(MailFixture, EachShapeShowsItsText) {
  Mbox box = splitFixture();
  ASSERT_EQ(box.items.size(), 13u);
  struct Case {
    std::size_t item;
    std::vector<std::string> shown;
    std::vector<std::string> hidden;
  };
  // Items are numbered from 1, as in the failure messages. Item 10 declares no charset, so its
  // accented letters come out as code page 437 shows them, and its quoted >From line keeps the
  // mark.
  const Case cases[] = {
      {1,
       {"Subject: Déjà vu à la carte", "From: André <andre@example.fr>", "Il est là, voilà."},
       {"=E0"}},
      {2, {"Subject: 日本語の件名", "日本語のテキストです。"}, {"=?iso-2022-jp"}},
      {3,
       {"Here is the fish.", "[Attachment 2: dingusfish.gif, image/gif, 3.0 KB  (Enter: save)]"},
       {"R0lGOD"}},
      {4, {"The plain side."}, {"HTML", "<p>"}},
      {5, {"Title", "Café ist geöffnet."}, {"<h1>", "&eacute;"}},
      {6,
       {"See below.", "Subject: The original", "From: Orig <orig@example.org>", "Original text."},
       {}},
      {7,
       {"Subject: Digest item 1", "Item 1 text.", "Subject: Digest item 2",
        "Subject: Digest item 3", "Item 3 text."},
       {}},
      {8,
       {"Your message could not be delivered.", "Action: failed", "Subject: Lost mail",
        "Where did it go?"},
       {}},
      {9, {"Première partie en latin-1.", "Zweiter Teil in UTF-8: grüße."}, {}},
      {10, {"Subject: Plain old mail", ">From the start it was plain.", "CafΘ crΦme."}, {}},
      {11, {"Subject: [PATCH 1/3] Change 1 of the notes", "+first"}, {}},
      {13, {"Subject: [PATCH 3/3] Change 3 of the notes", "+From here on"}, {}},
  };
  for (const Case& c : cases) {
    std::string text = shownText(mail::showItem(box.items[c.item - 1], {}));
    // The shown strings may stand anywhere in the text, in any order. The hidden ones are raw
    // encodings or the HTML side, which would appear if decoding or the choice of a part failed.
    for (const std::string& s : c.shown)
      EXPECT_NE(text.find(s), std::string::npos) << c.item << ": " << s << "\n" << text;
    for (const std::string& s : c.hidden)
      EXPECT_EQ(text.find(s), std::string::npos) << c.item << ": " << s << "\n" << text;
  }
}

TEST(MailFixture, TheAttachmentDecodesToTheBytesPythonDecodes) {
  Mbox box = splitFixture();
  mail::ShownItem shown = mail::showItem(box.items[2], {});
  ASSERT_EQ(shown.attachments.size(), 1u);
  EXPECT_EQ(shown.attachments[0].fileName, "dingusfish.gif");
  // The part number comes from the attachment entry and is looked up in the same raw item, the way
  // a save would do it. The size must be that of the decoded bytes, not of the base64 text.
  std::optional<std::string> bytes = mail::partBytes(box.items[2], shown.attachments[0].part);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(*bytes, readFile("dingusfish.gif"));
  EXPECT_EQ(shown.attachments[0].size, static_cast<std::int64_t>(bytes->size()));
}

TEST(MailFixture, UndeclaredEightBitTextFollowsTheChosenFallback) {
  Mbox box = splitFixture();
  mail::ShowOptions latin;
  latin.fallback = mail::chooseFallback("latin1").fallback;
  std::string text = shownText(mail::showItem(box.items[9], latin));
  // The same item 10 reads CafΘ crΦme with the default fallback; with latin-1 the bytes give é and
  // è.
  EXPECT_NE(text.find("Café crème."), std::string::npos) << text;
}

}  // namespace
