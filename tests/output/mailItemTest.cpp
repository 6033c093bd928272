// Real mail in the viewer: an mbox cut at its postmarks, MIME items shown
// decoded, attachments saved with Enter, and what copy and edit see of them.
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "core/namespaces.h"
#include "output/OutputTest.h"
#include "sources/indexLine.h"
#include "support/FullDisk.h"

namespace {

namespace fsys = std::filesystem;

class MailItemTest : public OutputTest {
 protected:
  void showMbox(std::string_view keys) {
    setFormat(state, "1000");
    writeFile("C:\\MAIL\\NEWS.TXT", fixture("mail/mail.mbox"));
    readMail(parseKeys(keys));
  }
  static std::vector<std::string> subjects() {
    std::istringstream in(fixture("mail/mail.subjects"));
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }
  // The attachment line of item 3 of the fixture is row 8.
  static constexpr int gifRow = 8;
  const std::string gifTarget = "C:\\MAIL\\dingusfish.gif";
};

TEST_F(MailItemTest, EveryMessageIsAnItemAndTheIndexNumberOpensIt) {
  const std::vector<std::string> expected = subjects();
  showMbox("");
  ASSERT_EQ(state.itemCount, static_cast<std::int64_t>(expected.size()));
  for (std::size_t k = 1; k <= expected.size(); ++k) {
    std::string field = subjectField("Subject: " + expected[k - 1]);
    EXPECT_NE(indexLines(program)[k].find(field), std::string::npos) << indexLines(program)[k];
  }
  for (std::size_t k = 1; k <= expected.size(); ++k) {
    showMbox("F6 " + std::to_string(k) + " Enter");
    EXPECT_EQ(state.itemNo, static_cast<std::int64_t>(k));
    EXPECT_GT(row(4).size(), 9u);
    EXPECT_TRUE(("Subject: " + expected[k - 1]).starts_with(row(4))) << row(4);
  }
}

TEST_F(MailItemTest, MimeItemsAreShownDecodedWithTheirAttachmentLines) {
  showMbox("Right Right");
  EXPECT_EQ(row(4), "Subject: A picture");
  EXPECT_EQ(row(gifRow), "[Attachment 2: dingusfish.gif, image/gif, 3.0 KB  (Enter: save)]");
  showMbox("");
  EXPECT_EQ(row(2), "From: André <andre@example.fr>");
  EXPECT_NE(screen.text().find("Il est là, voilà."), std::string::npos);
}

TEST_F(MailItemTest, EnterSavesTheDecodedAttachmentByteForByte) {
  showMbox("Right Right " + toRow(gifRow) + " Enter");
  EXPECT_EQ(bottom(),
            " Save to: C:\\MAIL\\dingusfish.gif              [ENTER] [TAB] [<--] [SP] [+] [ESC]");
  showMbox("Right Right " + toRow(gifRow) + " Enter Enter");
  EXPECT_EQ(bottom(), " Saved 3.0 KB to C:\\MAIL\\dingusfish.gif  [any key]");
  EXPECT_EQ(readFile(gifTarget), fixture("mail/dingusfish.gif"));
  // Elsewhere Enter does nothing.
  showMbox("Right Right " + toRow(6) + " Enter");
  EXPECT_TRUE(bottom().starts_with(" Msg.# 3  of 13 "));
}

TEST_F(MailItemTest, AnExistingFileIsAskedForAndEscapeWritesNothing) {
  struct Case {
    std::string keys;
    std::string after;
  };
  const std::string gif = fixture("mail/dingusfish.gif");
  // Only "y" or "Y" overwrites; Escape, Enter and any other key at the question keep the file.
  const Case cases[] = {{"Escape", "old"},      {"Enter n", "old"},     {"Enter Escape", "old"},
                        {"Enter Enter", "old"}, {"Enter Space", "old"}, {"Enter F1", "old"},
                        {"Enter Down", "old"},  {"Enter Y", gif},       {"Enter y", gif}};
  for (const Case& c : cases) {
    writeFile(gifTarget, "old");
    showMbox("Right Right " + toRow(gifRow) + " Enter " + c.keys);
    EXPECT_EQ(readFile(gifTarget), c.after) << c.keys;
  }
}

// A full disk part way through: the old file stays whole and the reason is told.
TEST_F(MailItemTest, AFullDiskLeavesTheOldFileAndSaysWhy) {
  for (long long room : {0LL, 1000LL}) {
    writeFile(gifTarget, "old");
    {
      FullDisk disk(room);
      showMbox("Right Right " + toRow(gifRow) + " Enter Enter y");
    }
    EXPECT_EQ(readFile(gifTarget), "old") << room;
    EXPECT_EQ(bottom(),
              " C:\\MAIL\\dingusfish.gif not written: No space left on device  [any key]");
    fsys::remove(host(gifTarget));
    {
      FullDisk disk(room);
      showMbox("Right Right " + toRow(gifRow) + " Enter Enter");
    }
    EXPECT_FALSE(exists(gifTarget)) << room;
  }
  EXPECT_EQ(std::distance(fsys::directory_iterator(host("C:\\MAIL")), {}), 1);  // the mbox alone
}

TEST_F(MailItemTest, ASymbolicLinkIsNeverWrittenThrough) {
  writeFile("C:\\MAIL\\victim.txt", "keep");
  makeDir("C:\\MAIL");
  ASSERT_EQ(::symlink(host("C:\\MAIL\\victim.txt").c_str(), host(gifTarget).c_str()), 0);
  showMbox("Right Right " + toRow(gifRow) + " Enter Enter");
  EXPECT_TRUE(bottom().find("symbolic link") != std::string::npos) << bottom();
  EXPECT_EQ(readFile("C:\\MAIL\\victim.txt"), "keep");
}

TEST_F(MailItemTest, CopyOfTheWholeItemIsTheSourceAndMarkedLinesAreAsShown) {
  const std::string box = fixture("mail/mail.mbox");
  showMbox("F4 Enter");
  const auto second = static_cast<std::size_t>(program.itemOffsets[2] - 1);
  EXPECT_EQ(readFile("C:\\Mailfile.###"), box.substr(0, second));
  showMbox(toRow(4) + " F1 " + toRow(5) + " F2 F4 Enter");
  EXPECT_EQ(readFile("C:\\Mailfile.###"), box.substr(0, second) + "Subject: Déjà vu à la carte\n");
}

// Period-line and poor-format files keep their splitting; their index
// lines are decoded and folded fields joined.
TEST_F(MailItemTest, EncodedWordsAreDecodedInTheIndexOfEveryFormat) {
  const std::string news =
      "From: =?iso-8859-1?q?Andr=E9?= <a@example.org>\n"
      "Subject: =?utf-8?b?w6l0w6k=?=\n"
      " folded\n"
      "Date: Mon, 01 Mar 2024 10:00:00 +0000\n\nbody\n.\n";
  setFormat(state, "1000");
  show(news);
  EXPECT_EQ(state.itemCount, 1);
  EXPECT_EQ(row(4), "Subject: été folded");
  EXPECT_TRUE(
      indexLines(program)[1].starts_with("  1. 01 Mar 2024  André <a@example.org  été folded"))
      << indexLines(program)[1];
  const std::string poor =
      "From: =?iso-8859-1?q?Andr=E9?= <a@example.org>\nTo: b@example.org\n"
      "Subject: =?utf-8?q?caf=C3=A9?=\nDate: Mon, 01 Mar 2024 10:00:00 +0000\n\nbody\n";
  setFormat(state, "0100");
  std::string second = poor;
  second.replace(second.find("To: b@"), 6, "To: c@");
  show(poor + "\n" + second);
  EXPECT_EQ(state.itemCount, 2);
  EXPECT_NE(screen.text().find("Subject: café"), std::string::npos);  // the full header
  EXPECT_NE(indexLines(program)[2].find("André <a@example.org  café"), std::string::npos);
}

TEST_F(MailItemTest, ALatin1MimeBodyIsConvertedAndUndeclaredTextUsesTheFallback) {
  const std::string mime =
      "From: a@example.org\nSubject: x\nDate: Mon, 01 Mar 2024 10:00:00 +0000\n"
      "MIME-Version: 1.0\nContent-Type: text/plain; charset=iso-8859-1\n"
      "Content-Transfer-Encoding: quoted-printable\n\nIl est l=E0.\n.\n"
      "From: b@example.org\nSubject: y\n\ncaf\xe9\n.\n";
  setFormat(state, "1000");
  show(mime);
  EXPECT_NE(screen.text().find("Il est là."), std::string::npos);
  show(mime, {"Right"});
  EXPECT_NE(screen.text().find("caf\u0398"), std::string::npos);  // code page 437
  program.reader.fallback.name = "latin1";
  show(mime, {"Right"});
  EXPECT_NE(screen.text().find("café"), std::string::npos);
}

}  // namespace

namespace {

// A word that only the decoded text shows (a quoted-printable body, an
// encoded subject) is found all the same; the search wraps to reach it.
TEST_F(MailItemTest, SearchFindsWhatOnlyTheDecodedItemShows) {
  struct Case {
    const char* pattern;
    int row;
  };
  for (const Case& c : {Case{"voilà", 0}, Case{"déjà", 4}}) {
    showMbox(std::string("Right / ") + c.pattern + " Enter");
    EXPECT_EQ(state.itemNo, 1) << c.pattern;
    EXPECT_EQ(bottom().find("Not found"), std::string::npos) << c.pattern << bottom();
    if (c.row > 0) {
      EXPECT_EQ(row(c.row), "Subject: Déjà vu à la carte");
    }
  }
  EXPECT_EQ(program.reader.encodedItems.front(), 1);
}

}  // namespace
