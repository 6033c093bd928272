// Real mail in the viewer: an mbox cut at its postmarks, MIME items shown
// decoded, attachments saved with Enter, and what copy and edit see of them.
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "core/namespaces.h"
#include "output/OutputTest.h"
#include "reading/indexLine.h"
#include "support/FullDisk.h"

namespace {

namespace fsys = std::filesystem;

// The tests write a source file, run the viewer over it with a list of keys and then look at the
// screen rows, the reader's state or the files left on the simulated drive. Whatever order the
// source gives its header fields, the short header puts From on row 2 and Subject on row 4, and
// the first body line comes on row 6, so the row numbers below rest on that layout.
class MailItemTest : public OutputTest {
 protected:
  // Sets the format and writes the mbox anew before the run, so several calls in one test start
  // from the same source. The viewer opens on item 1: empty keys show that item, and "Right Right"
  // leads to item 3.
  void showMbox(std::string_view keys) {
    // News files ended by period lines are read under this same format string. The reader tells an
    // mbox from them by its content, not by the setting.
    setFormat(state, "1000");
    writeFile("C:\\MAIL\\NEWS.TXT", fixture("mail/mail.mbox"));
    readMail(parseKeys(keys));
  }
  // One subject a line, in message order, so entry k - 1 belongs to item k.
  static std::vector<std::string> subjects() {
    std::istringstream in(fixture("mail/mail.subjects"));
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }
  // The attachment line of item 3 of the fixture is row 8.
  static constexpr int gifRow = 8;
  // The path the save prompt offers: the directory of the mail file joined with the attachment's
  // own name. Tests that put something in the way of a save put it here.
  const std::string gifTarget = "C:\\MAIL\\dingusfish.gif";
};

// Goes over the items twice: first their index lines, then the items themselves, each opened by
// typing its number in the index.
TEST_F(MailItemTest, EveryMessageIsAnItemAndTheIndexNumberOpensIt) {
  const std::vector<std::string> expected = subjects();
  showMbox("");
  // Stops the test on a wrong count, because the loops below use the expected count to subscript
  // the index lines.
  ASSERT_EQ(state.itemCount, static_cast<std::int64_t>(expected.size()));
  // Items count from 1, and entry 0 of the index lines belongs to no item, so k fits the index
  // lines directly while the subjects need k - 1.
  for (std::size_t k = 1; k <= expected.size(); ++k) {
    // The expected subject goes through subjectField too, so it is compared in the form an index
    // line gives it and not at its full length.
    std::string field = subjectField("Subject: " + expected[k - 1]);
    EXPECT_NE(indexLines(program)[k].find(field), std::string::npos) << indexLines(program)[k];
  }
  for (std::size_t k = 1; k <= expected.size(); ++k) {
    showMbox("F6 " + std::to_string(k) + " Enter");
    EXPECT_EQ(state.itemNo, static_cast<std::int64_t>(k));
    // "Subject: " is 9 characters long, so the row must hold some of the subject itself. Without
    // this an empty row would pass the next check, since any text starts with an empty one.
    EXPECT_GT(row(4).size(), 9u);
    // The comparison runs from the row to the full subject because a long subject does not fit on
    // one row; the row then holds just its beginning.
    EXPECT_TRUE(("Subject: " + expected[k - 1]).starts_with(row(4))) << row(4);
  }
}

TEST_F(MailItemTest, MimeItemsAreShownDecodedWithTheirAttachmentLines) {
  showMbox("Right Right");
  EXPECT_EQ(row(4), "Subject: A picture");
  EXPECT_EQ(row(gifRow), "[Attachment 2: dingusfish.gif, image/gif, 3.0 KB  (Enter: save)]");
  // Back to item 1, where both an encoded header field and an encoded body must come out as
  // readable text.
  showMbox("");
  EXPECT_EQ(row(2), "From: André <andre@example.fr>");
  EXPECT_NE(screen.text().find("Il est là, voilà."), std::string::npos);
}

TEST_F(MailItemTest, EnterSavesTheDecodedAttachmentByteForByte) {
  // The first Enter on the attachment line just opens the prompt with the path filled in; nothing
  // is written until a second Enter accepts it.
  showMbox("Right Right " + toRow(gifRow) + " Enter");
  EXPECT_EQ(bottom(),
            " Save to: C:\\MAIL\\dingusfish.gif              [ENTER] [TAB] [<--] [SP] [+] [ESC]");
  // The target does not exist yet, so the second Enter saves at once, without the question about
  // overwriting.
  showMbox("Right Right " + toRow(gifRow) + " Enter Enter");
  EXPECT_EQ(bottom(), " Saved 3.0 KB to C:\\MAIL\\dingusfish.gif  [any key]");
  // Compares with the original picture, so a wrong digit, a converted line end or a stray byte at
  // the end would show.
  EXPECT_EQ(readFile(gifTarget), fixture("mail/dingusfish.gif"));
  // Elsewhere Enter does nothing.
  showMbox("Right Right " + toRow(6) + " Enter");
  // The usual status line is still there on row 6, so no prompt was opened.
  EXPECT_TRUE(bottom().starts_with(" Msg.# 3  of 13 "));
}

TEST_F(MailItemTest, AnExistingFileIsAskedForAndEscapeWritesNothing) {
  struct Case {
    // The keys pressed once the save prompt is open. A lone "Escape" leaves at the path; the cases
    // that begin with "Enter" accept the path and then answer the question.
    std::string keys;
    std::string after;
  };
  const std::string gif = fixture("mail/dingusfish.gif");
  // Only "y" or "Y" overwrites; Escape, Enter and any other key at the question keep the file.
  const Case cases[] = {{"Escape", "old"},      {"Enter n", "old"},     {"Enter Escape", "old"},
                        {"Enter Enter", "old"}, {"Enter Space", "old"}, {"Enter F1", "old"},
                        {"Enter Down", "old"},  {"Enter Y", gif},       {"Enter y", gif}};
  for (const Case& c : cases) {
    // Written again for each case, since a case that overwrites would leave the picture behind for
    // the next one.
    writeFile(gifTarget, "old");
    showMbox("Right Right " + toRow(gifRow) + " Enter " + c.keys);
    EXPECT_EQ(readFile(gifTarget), c.after) << c.keys;
  }
}

// A full disk part way through: the old file stays whole and the reason is told.
TEST_F(MailItemTest, AFullDiskLeavesTheOldFileAndSaysWhy) {
  // Both sizes are below the 3.0 KB of the picture: with 0 the first byte already fails, with 1000
  // the write breaks off after a part of the data.
  for (long long room : {0LL, 1000LL}) {
    writeFile(gifTarget, "old");
    {
      // The inner block limits the full disk to the viewer's run; the test's own file work before
      // and after it is done with the disk back to normal.
      FullDisk disk(room);
      // The old file exists, so the save needs the extra "y" before it starts to write.
      showMbox("Right Right " + toRow(gifRow) + " Enter Enter y");
    }
    EXPECT_EQ(readFile(gifTarget), "old") << room;
    EXPECT_EQ(bottom(),
              " C:\\MAIL\\dingusfish.gif not written: No space left on device  [any key]");
    // The second half saves to a path where no file exists. No question is asked, hence no "y",
    // and the failed save must not leave a partial file under that name.
    fsys::remove(host(gifTarget));
    {
      FullDisk disk(room);
      showMbox("Right Right " + toRow(gifRow) + " Enter Enter");
    }
    EXPECT_FALSE(exists(gifTarget)) << room;
  }
  // A temporary file left over from any of the four failed saves would be counted here as a second
  // entry.
  EXPECT_EQ(std::distance(fsys::directory_iterator(host("C:\\MAIL")), {}), 1);  // the mbox alone
}

TEST_F(MailItemTest, ASymbolicLinkIsNeverWrittenThrough) {
  writeFile("C:\\MAIL\\victim.txt", "keep");
  makeDir("C:\\MAIL");
  // The link stands at the path the prompt offers and points to an existing file. If it could not
  // be made, the save would be an ordinary one and the test would prove nothing, so this is an
  // assertion.
  ASSERT_EQ(::symlink(host("C:\\MAIL\\victim.txt").c_str(), host(gifTarget).c_str()), 0);
  showMbox("Right Right " + toRow(gifRow) + " Enter Enter");
  EXPECT_TRUE(bottom().find("symbolic link") != std::string::npos) << bottom();
  // An intact target shows that the refusal came before any byte went through the link.
  EXPECT_EQ(readFile("C:\\MAIL\\victim.txt"), "keep");
}

// With no block marked, F4 copies the item's source bytes, still encoded; with a block marked it
// copies the decoded text of the rows.
TEST_F(MailItemTest, CopyOfTheWholeItemIsTheSourceAndMarkedLinesAreAsShown) {
  const std::string box = fixture("mail/mail.mbox");
  showMbox("F4 Enter");
  // The offsets count from 1 and are indexed by item number. The start of item 2 less one is
  // therefore the length of item 1 in bytes.
  const auto second = static_cast<std::size_t>(program.itemOffsets[2] - 1);
  EXPECT_EQ(readFile("C:\\Mailfile.###"), box.substr(0, second));
  // F1 on row 4 starts the block and F2 on row 5 ends it before that row, so just the subject line
  // is copied.
  showMbox(toRow(4) + " F1 " + toRow(5) + " F2 F4 Enter");
  // The second copy is added to the same file, so the source from the first run still stands in
  // front of it.
  EXPECT_EQ(readFile("C:\\Mailfile.###"), box.substr(0, second) + "Subject: Déjà vu à la carte\n");
}

// Period-line and poor-format files keep their splitting; their index
// lines are decoded and folded fields joined.
TEST_F(MailItemTest, EncodedWordsAreDecodedInTheIndexOfEveryFormat) {
  // A message ended by a period line, with the sender in one encoding and the subject in another.
  // The subject also runs on into a folded line, which must be joined with a single space: "été
  // folded".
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
  // No period line ends this message. The other format has to find where the next one begins from
  // the header lines.
  const std::string poor =
      "From: =?iso-8859-1?q?Andr=E9?= <a@example.org>\nTo: b@example.org\n"
      "Subject: =?utf-8?q?caf=C3=A9?=\nDate: Mon, 01 Mar 2024 10:00:00 +0000\n\nbody\n";
  setFormat(state, "0100");
  std::string second = poor;
  // The two messages differ in their recipient alone; the replacement has the same length as the
  // text it replaces.
  second.replace(second.find("To: b@"), 6, "To: c@");
  show(poor + "\n" + second);
  EXPECT_EQ(state.itemCount, 2);
  EXPECT_NE(screen.text().find("Subject: café"), std::string::npos);  // the full header
  EXPECT_NE(indexLines(program)[2].find("André <a@example.org  café"), std::string::npos);
}

TEST_F(MailItemTest, ALatin1MimeBodyIsConvertedAndUndeclaredTextUsesTheFallback) {
  // The first item declares its charset and transfer encoding. The second declares nothing and
  // holds the raw byte E9, whose meaning depends on the reader's fallback charset.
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
  // The same byte E9 is Θ in code page 437 and é in Latin-1, so a change of the fallback alone
  // must change what the next run shows.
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
    // The row on which the whole subject line is expected, or 0 when reaching the item is enough.
    int row;
  };
  for (const Case& c : {Case{"voilà", 0}, Case{"déjà", 4}}) {
    // The search starts on item 2 and the text stands in item 1, so a forward search has to go
    // past the last item and begin again at the front.
    showMbox(std::string("Right / ") + c.pattern + " Enter");
    EXPECT_EQ(state.itemNo, 1) << c.pattern;
    EXPECT_EQ(bottom().find("Not found"), std::string::npos) << c.pattern << bottom();
    if (c.row > 0) {
      EXPECT_EQ(row(c.row), "Subject: Déjà vu à la carte");
    }
  }
  // The reader lists the items whose text is encoded, and item 1 must be the first of them.
  EXPECT_EQ(program.reader.encodedItems.front(), 1);
}

}  // namespace

namespace {

// Quoted-printable parts deep inside multiparts: the raw bytes hold the
// plain start of a word, never the word.
const std::string encodedParts =
    "From a@example.org Mon Apr  1 10:00:00 2002\n"
    "From: a@example.org\nSubject: first\n\nnothing to see\n\n"
    "From b@example.es Mon Apr  1 11:00:00 2002\n"
    "From: b@example.es\nSubject: alternative\nMIME-Version: 1.0\n"
    "Content-Type: multipart/alternative; boundary=\"=_alt\"\n\n"
    "--=_alt\nContent-Type: text/plain; charset=iso-8859-1\n"
    "Content-Transfer-Encoding: quoted-printable\n\n"
    "Juan escribi=F3 ayer.\n"
    "--=_alt\nContent-Type: text/html; charset=iso-8859-1\n"
    "Content-Transfer-Encoding: quoted-printable\n\n<p>Juan escribi=F3 ayer.</p>\n"
    "--=_alt--\n\n"
    "From c@example.es Mon Apr  1 12:00:00 2002\n"
    "From: c@example.es\nSubject: nested\nMIME-Version: 1.0\n"
    "Content-Type: multipart/mixed; boundary=m1\n\n"
    "--m1\nContent-Type: multipart/alternative; boundary=m2\n\n"
    "--m2\nContent-Type: multipart/related; boundary=m3\n\n"
    "--m3\nContent-Type: text/plain; charset=iso-8859-1\n"
    "Content-Transfer-Encoding: quoted-printable\n\nNos vemos el S=E1bado.\n"
    "--m3--\n--m2--\n--m1--\n\n"
    "From postmaster@example.org Mon Apr  1 13:00:00 2002\n"
    "From: postmaster@example.org\nSubject: delivery report\nMIME-Version: 1.0\n"
    "Content-Type: multipart/mixed; boundary=r1\n\n"
    "--r1\nContent-Type: image/png\nContent-Transfer-Encoding: base64\n\niVBORw0KGgo=\n"
    "--r1\nContent-Type: text/plain; charset=utf-8\nContent-Transfer-Encoding: base64\n\n"
    "UGxlYXNlIGNvbnRhY3QgeW91ciBhZG1pbmlzdHJhdG9yLg==\n--r1--\n";

TEST_F(MailItemTest, SearchFindsDecodedTextInThePartsOfOtherItems) {
  struct Case {
    // "/" searches forward and "?" backward. Going backward from item 1, the search comes round
    // from the last item and passes items 4 and 3 before it finds the word in item 2.
    const char* keys;
    std::int64_t item;
    // A decoded line that must be on screen, so that a correct item number alone does not pass.
    const char* line;
  };
  const Case cases[] = {
      {"/ escribió Enter", 2, "Juan escribió ayer."},
      {"/ Sábado Enter", 3, "Nos vemos el Sábado."},
      {"? escribió Enter", 2, "Juan escribió ayer."},
      {"/ administrator Enter", 4, "Please contact your administrator."},
  };
  for (const Case& c : cases) {
    // Each case reads the file afresh and so starts its search from item 1, not from where the
    // case before it ended.
    setFormat(state, "1000");
    writeFile("C:\\MAIL\\NEWS.TXT", encodedParts);
    readMail(parseKeys(c.keys));
    EXPECT_EQ(state.itemNo, c.item) << c.keys << "\n" << screen.text();
    EXPECT_NE(screen.text().find(c.line), std::string::npos) << c.keys << "\n" << screen.text();
  }
  // The first message has no MIME header and must stay out of the list; the other three belong in
  // it, in item order.
  EXPECT_EQ(program.reader.mimeItems, (std::vector<std::int64_t>{2, 3, 4}));
}

}  // namespace

namespace {

// Turns each three bytes into four digits of six bits, with padding and line ends as in mail.
std::string base64(std::string_view bytes) {
  static constexpr char digits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    // The cast matters: where char is signed, a byte from 80 up would turn negative and spoil the
    // other bits of the group. Bytes missing at the end count as zero.
    std::uint32_t group = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) group |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) group |= static_cast<unsigned char>(bytes[i + 2]);
    // A group of n bytes gives n + 1 digits, the rest is padding. With one byte left, i is size -
    // 1, so i + d <= size holds for d = 0 and 1, and the last two places become "=".
    for (std::size_t d = 0; d < 4; ++d)
      out += i + d <= bytes.size() ? digits[(group >> (18 - 6 * d)) & 63] : '=';
    // The group that starts at 54 is the 19th of its line, and 19 groups of four digits make the
    // 76 characters that MIME allows on a line.
    if (i % 57 == 54) out += '\n';
  }
  return out + "\n";
}

// Leaves out the empty line that ends a header, so a caller can add more fields; one that adds
// none must begin its text with "\n".
std::string postmark(const std::string& who, const std::string& subject) {
  return "From " + who + " Mon Apr  1 10:00:00 2002\nFrom: " + who + "\nSubject: " + subject + "\n";
}

// Adds whole lines until the size is reached, so the result may be longer than asked by less than
// one line. A size of 0 gives an empty text.
std::string fillerLines(std::size_t bytes) {
  std::string text;
  for (int n = 0; text.size() < bytes; ++n) text += "filler line " + std::to_string(n) + "\n";
  return text;
}

// A multipart item whose base64 text part holds a word no raw byte shows,
// with `before` bytes of plain text in a part before it and `after` in one
// after it.
std::string mimeItem(std::size_t before, const std::string& encodedText, std::size_t after = 0) {
  // The encoded part is the second of three, even when the parts around it are empty.
  return postmark("m@example.org", "parts") +
         "MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=b1\n\n"
         "--b1\nContent-Type: text/plain\n\n" +
         fillerLines(before) +
         "--b1\nContent-Type: text/plain; charset=utf-8\nContent-Transfer-Encoding: base64\n\n" +
         base64(encodedText) + "--b1\nContent-Type: text/plain\n\n" + fillerLines(after) +
         "--b1--\n\n";
}

// The search reads a large source in windows of a few megabytes: a base64
// text part is found wherever it lies, also when the item it belongs to
// began in an earlier window, or the part runs on into the next one.
TEST_F(MailItemTest, SearchFindsABase64PartBeyondTheWindowItsItemBeganIn) {
  // The short messages around the long ones show that the search and the splitting still count
  // items correctly on both sides.
  const std::string small1 = postmark("a@example.org", "first") + "\nnothing\n\n";
  const std::string small3 = postmark("c@example.org", "last") + "\nnothing either\n\n";
  const std::string needle = "a needle in the hay\n";
  // 4 << 20 is 4194304 bytes. The 5 << 20 used in the cases is larger, so text of that length
  // cannot fit into one window.
  constexpr std::size_t window = 4 << 20;
  struct Case {
    const char* name;
    std::string source;
  };
  // The part after five megabytes of its own item; the part's header
  // before a window's edge and its word after it.
  const std::string longText = fillerLines(60000) + needle;
  // The filler stops about 200 bytes short of a window, which puts the start of the next item
  // close to the edge and its encoded text well past it. The text ends without an empty line, and
  // the postmark after it must still begin an item.
  const std::string plain2 = postmark("p@example.org", "plain") + "\n" + fillerLines(window - 200);
  const Case cases[] = {
      {"deep in its item", small1 + mimeItem(5 << 20, needle) + small3},
      {"early in a long item", small1 + mimeItem(0, needle, 5 << 20) + small3},
      {"across the edge", small1 + plain2 + mimeItem(0, longText) + small3},
  };
  for (const Case& c : cases) {
    const bool across = std::string(c.name) == "across the edge";
    // The plain message of the "across the edge" source comes before the MIME item, so both the
    // item sought and the last item move up by one.
    const std::int64_t item = across ? 3 : 2, last = across ? 4 : 3;
    // Forward from the first item; backward from it, round from the end.
    for (const char* keys : {"/ needle Enter", "? needle Enter"}) {
      setFormat(state, "1000");
      writeFile("C:\\MAIL\\NEWS.TXT", c.source);
      readMail(parseKeys(keys));
      // A false split inside the long text would shift the numbers, so the item number is worth
      // checking only when the count is right.
      ASSERT_EQ(state.itemCount, last) << c.name;
      EXPECT_EQ(state.itemNo, item) << c.name << ": " << keys << "\n" << bottom();
      // In two of the cases the word lies far down in its item, so the viewer must also have moved
      // to the match and not just opened the item.
      EXPECT_NE(screen.text().find("a needle in the hay"), std::string::npos) << c.name << keys;
    }
  }
}

}  // namespace

namespace {

// Two lines before the first postmark, then five messages whose dates test the reader: a year
// written as 101, a spelled-out day and month with AM, a standard date, a month that does not
// exist, and a standard one again. The last message has raw header bytes in the charset its body
// declares.
const std::string leadAndOddDates =
    "This archive holds the list's mail of April 2002.\n"
    "Ask the list owner for older months.\n"
    "\n"
    "From a@example.org Mon Apr  1 10:00:00 2002\n"
    "From: Ann <a@example.org>\nSubject: obsolete year\nDate: Mon,  2 Apr 101 04:20:10 CST\n\n"
    "one\n\n"
    "From b@example.org Wed Apr  3 05:56:00 2002\n"
    "From: Bob <b@example.org>\nSubject: spelled out\n"
    "Date: Wednesday, April 03, 2002 5:56 AM\n\ntwo\n\n"
    "From c@example.org Mon Mar  4 10:00:00 2024\n"
    "From: Cy <c@example.org>\nSubject: standard\nDate: Mon, 4 Mar 2024 10:00:00 +0100\n\n"
    "three\n\n"
    "From d@example.org Mon Mar  4 10:00:00 2024\n"
    "From: Di <d@example.org>\nSubject: unreadable\nDate: 13 Smarch 2024\n\nfour\n\n"
    "From e@example.cn Mon Mar  4 10:00:00 2024\n"
    "From: e@example.cn\nSubject: \xD3\xCA\xBC\xFE\nDate: Mon, 4 Mar 2024 10:00:00 +0800\n"
    "MIME-Version: 1.0\nContent-Type: text/plain; charset=gb2312\n\n\xC4\xE3\xBA\xC3\n";

TEST_F(MailItemTest, TextBeforeTheFirstPostmarkIsItemOneAndOddDatesAreRead) {
  setFormat(state, "1000");
  writeFile("C:\\MAIL\\NEWS.TXT", leadAndOddDates);
  readMail({});
  // The text in front and the five messages make six items, so each message has a number one
  // higher than its place among the postmarks.
  ASSERT_EQ(state.itemCount, 6);
  EXPECT_EQ(row(1), "This archive holds the list's mail of April 2002.");
  EXPECT_EQ(row(2), "Ask the list owner for older months.");
  const std::vector<std::string> lines = indexLines(program);
  // Entry 0 is a filler that keeps the subscripts equal to the item numbers. The year 101 counts
  // from 1900 and gives 2001. A date that cannot be read is shown as written, cut to the 11
  // characters of its column: "13 Smarch 2".
  const std::string expected[] = {
      "",
      "  1.                                    (text before the first message)        ",
      "  2.  2 Apr 2001  Ann <a@example.org>   obsolete year                          ",
      "  3.  3 Apr 2002  Bob <b@example.org>   spelled out                            ",
      "  4.  4 Mar 2024  Cy <c@example.org>    standard                               ",
      "  5. 13 Smarch 2  Di <d@example.org>    unreadable                             ",
      "  6.  4 Mar 2024  e@example.cn          邮件                                   ",
  };
  for (std::size_t k = 1; k < std::size(expected); ++k) EXPECT_EQ(lines[k], expected[k]) << k;
  // The messages after it are items as ever.
  setFormat(state, "1000");
  writeFile("C:\\MAIL\\NEWS.TXT", leadAndOddDates);
  readMail(parseKeys("Right"));
  EXPECT_EQ(state.itemNo, 2);
  EXPECT_EQ(row(2), "From: Ann <a@example.org>");
  EXPECT_EQ(row(4), "Subject: obsolete year");
}

TEST_F(MailItemTest, EmptyLinesBeforeTheFirstPostmarkMakeNoItem) {
  setFormat(state, "1000");
  // The file begins with two empty lines, which must neither hide the postmark from the reader nor
  // count as text before the first message.
  writeFile("C:\\MAIL\\NEWS.TXT",
            "\n\nFrom a@example.org Mon Apr  1 10:00:00 2002\n"
            "From: a@example.org\nSubject: only\n\nbody\n");
  readMail({});
  EXPECT_EQ(state.itemCount, 1);
  EXPECT_TRUE(program.reader.mboxSource);
  EXPECT_EQ(row(4), "Subject: only");
  // A news file keeps its items: its first line is a header field.
  setFormat(state, "1000");
  // The postmark-like line in the body follows an empty line, as a real one would. It must not
  // split the item, because the kind of source is settled at the head of the file.
  writeFile("C:\\MAIL\\NEWS.TXT",
            "From: a@example.org\nSubject: x\n\ntext\n\n"
            "From a@example.org Mon Apr  1 10:00:00 2002\nquoted\n.\n");
  readMail({});
  EXPECT_FALSE(program.reader.mboxSource);
  EXPECT_EQ(state.itemCount, 1);
}

}  // namespace

namespace {

// A real-shaped message: an unpadded PDF with a long name, shown on one row.
std::string unpaddedPdf() {
  // Returns two strings in one: the PDF bytes and their base64 form with a zero byte between them.
  // Neither half contains a zero byte, so the first one found is the separator.
  std::string pdf =
      "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n1 0 obj << /Type /Catalog >> endobj\ntrailer\n%%EOF\n";
  // base64 of the bytes, its final padding left out as many mailers do.
  static constexpr char digits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string b64;
  for (std::size_t i = 0; i < pdf.size(); i += 3) {
    unsigned v = static_cast<unsigned char>(pdf[i]) << 16;
    if (i + 1 < pdf.size()) v |= static_cast<unsigned char>(pdf[i + 1]) << 8;
    if (i + 2 < pdf.size()) v |= static_cast<unsigned char>(pdf[i + 2]);
    // The last group gets one digit more than it has bytes. The PDF has 65 bytes, so 21 full
    // groups give 84 digits and the remaining two bytes give three, 87 in all.
    const std::size_t n = std::min<std::size_t>(pdf.size() - i, 3) + 1;
    for (std::size_t k = 0; k < n; ++k) b64 += digits[(v >> (18 - 6 * k)) & 63];
  }
  return pdf + '\0' + b64;
}

TEST_F(MailItemTest, ALongAttachmentNameFitsItsLineAndTheSavePromptKeepsItsLegend) {
  const std::string both = unpaddedPdf();
  const std::string pdf = both.substr(0, both.find('\0'));
  const std::string b64 = both.substr(both.find('\0') + 1);
  // Makes sure that the base64 text really lacks its padding: 87 leaves a remainder of 3.
  ASSERT_NE(b64.size() % 4, 0u);
  const std::string name = "Minutes of the annual general meeting of the society, 2002.pdf";
  const std::string item =
      "From a@example.org Mon Apr  1 10:00:00 2002\n"
      "From: a@example.org\nSubject: minutes\nDate: Mon, 1 Apr 2002 10:00:00 +0200\n"
      "MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=XX\n\n"
      "--XX\nContent-Type: text/plain\n\nattached\n"
      "--XX\nContent-Type: application/pdf; name=\"" +
      name + "\"\nContent-Disposition: attachment; filename=\"" + name +
      "\"\nContent-Transfer-Encoding: base64\n\n" + b64 + "\n--XX--\n";
  setFormat(state, "1000");
  writeFile("C:\\MAIL\\NEWS.TXT", item);
  readMail(parseKeys(toRow(8) + " Enter"));
  // The name is shortened in its middle, so its beginning and its extension both stay readable and
  // the size and the key hint still fit on the row.
  EXPECT_EQ(row(8),
            "[Attachment 2: Minutes of t…ety, 2002.pdf, application/pdf, 65 B  (Enter: save)]");
  // The prompt drops the front of the path instead, which leaves the end of the name in view and
  // room for the keys.
  EXPECT_EQ(bottom(),
            " Save to: …l meeting of the society, 2002.pdf [ENTER] [TAB] [<--] [SP] [+] [ESC]");
  setFormat(state, "1000");
  readMail(parseKeys(toRow(8) + " Enter Enter"));
  // The shortening is for display alone: the file is saved under the full name, and the missing
  // padding costs none of its bytes.
  EXPECT_EQ(readFile("C:\\MAIL\\" + name), pdf);
}

}  // namespace

namespace {

// One message for each way of ending a line: soft breaks in quoted-printable, flowed text where a
// space at the end joins lines, and a raw line longer than a row.
const std::string paragraphs =
    "From a@example.org Mon Apr  1 10:00:00 2002\n"
    "From: a@example.org\nSubject: soft breaks\nDate: Mon, 1 Apr 2002 10:00:00 +0200\n"
    "MIME-Version: 1.0\nContent-Type: text/plain; charset=us-ascii\n"
    "Content-Transfer-Encoding: quoted-printable\n\n"
    "The message could not be delivered because the recipient's mail se=\n"
    "rver reported a temporary failure; the relay will try again later through a=\n"
    " DNS server.\n"
    "A raw line of the part that is short.\n\n"
    "From b@example.br Mon Apr  1 11:00:00 2002\n"
    "From: b@example.br\nSubject: flowed\nDate: Mon, 1 Apr 2002 11:00:00 +0200\n"
    "MIME-Version: 1.0\nContent-Type: text/plain; charset=utf-8; format=flowed\n\n"
    "Quando eu estava na escola, a professora dizia que o mais \n"
    "importante era ler todos os dias, e eu acreditei.\n"
    "> quoted and \n"
    "> flowed too\n"
    "-- \n"
    "signature\n\n"
    "From c@example.org Mon Apr  1 12:00:00 2002\n"
    "From: c@example.org\nSubject: raw\nDate: Mon, 1 Apr 2002 12:00:00 +0200\n\n" +
    std::string(70, 'x') + " and a raw line cut where the row ends\n";

TEST_F(MailItemTest, DecodedParagraphsWrapAtWordsAndRawLinesKeepTheirCut) {
  struct Case {
    std::string keys;
    // Only as many rows are compared as are listed here; what follows them is not looked at.
    std::vector<std::string> rows;  // from row 6
  };
  // Soft breaks are joined even inside a word, as in "se=" and "rver". Flowed lines join within
  // their quote level, while "-- " stays alone although it ends with a space. The raw line is cut
  // at 80 characters, 70 times x and " and a raw", so its next row begins with the space.
  const Case cases[] = {
      {"",
       {"The message could not be delivered because the recipient's mail server reported",
        "a temporary failure; the relay will try again later through a DNS server.",
        "A raw line of the part that is short."}},
      {"Right",
       {"Quando eu estava na escola, a professora dizia que o mais importante era ler",
        "todos os dias, e eu acreditei.", "> quoted and flowed too", "-- ", "signature"}},
      {"Right Right", {std::string(70, 'x') + " and a raw", " line cut where the row ends"}},
  };
  for (const Case& c : cases) {
    setFormat(state, "1000");
    writeFile("C:\\MAIL\\NEWS.TXT", paragraphs);
    readMail(parseKeys(c.keys));
    // The expected text is trimmed at its end before it is compared, so the space after "--" does
    // not count.
    for (std::size_t k = 0; k < c.rows.size(); ++k)
      EXPECT_EQ(row(6 + static_cast<int>(k)), trimRight(c.rows[k])) << c.keys << " row " << 6 + k;
  }
}

TEST_F(MailItemTest, ASearchMatchesAWrappedParagraphAcrossItsRows) {
  setFormat(state, "1000");
  writeFile("C:\\MAIL\\NEWS.TXT", paragraphs);
  // The pattern contains spaces, which separate the keys in a key string, so it is passed as an
  // argument of its own.
  readMail(typing("End Right /", "reported a temporary", "Enter"));
  EXPECT_EQ(state.itemNo, 1);
  // The cursor goes to the row where the match begins, not to the one where it ends.
  EXPECT_EQ(cursorRow(), 6);
  EXPECT_EQ(bottom().find("Not found"), std::string::npos) << bottom();
  // Marked on both rows: the end of the first and the start of the second.
  for (int c = 72; c <= 79; ++c) EXPECT_TRUE(screen.cell(6, c).inverted) << c;
  // The space before "reported" stays unmarked: the word takes columns 72 to 79, and "a temporary"
  // takes columns 1 to 11 of the next row.
  EXPECT_FALSE(screen.cell(6, 71).inverted);
  for (int c = 1; c <= 11; ++c) EXPECT_TRUE(screen.cell(7, c).inverted) << c;
  EXPECT_FALSE(screen.cell(7, 12).inverted);
  // From another item the same.
  setFormat(state, "1000");
  writeFile("C:\\MAIL\\NEWS.TXT", paragraphs);
  // The phrase starts with the last word of row 6 and goes on at the start of row 7.
  readMail(typing("Right /", "ler todos os", "Enter"));
  EXPECT_EQ(state.itemNo, 2);
  EXPECT_EQ(cursorRow(), 6);
}

}  // namespace

namespace {

// A search that loads other items and finds nothing leaves the item on
// screen whole: its attachment line still saves its attachment.
TEST_F(MailItemTest, AFailedSearchKeepsTheAttachmentsOfTheItemOnScreen) {
  // The pattern resembles a word that item 1 does contain, but no item matches it. Escape comes
  // after the failed search so that the keys behind it act on the item again.
  showMbox("Right Right / voilàzz Enter Escape " + toRow(gifRow) + " Enter");
  EXPECT_EQ(state.itemNo, 3);
  EXPECT_EQ(bottom(),
            " Save to: C:\\MAIL\\dingusfish.gif              [ENTER] [TAB] [<--] [SP] [+] [ESC]");
}

}  // namespace

namespace {

// A period-line news file of MIME messages: raw 8-bit header text takes the
// charset of the message's first text part in the index too.
TEST_F(MailItemTest, ANewsIndexLineReadsRawHeaderTextInTheTextPartsCharset) {
  setFormat(state, "1000");
  // The first message declares gb2312 and its raw subject is read with it. The second declares
  // nothing, so its byte E9 falls back to code page 437 and appears as Θ.
  writeFile("C:\\MAIL\\NEWS.TXT",
            "From: e@example.cn\nSubject: \xD3\xCA\xBC\xFE\nDate: Mon, 4 Mar 2024 10:00:00 +0800\n"
            "MIME-Version: 1.0\nContent-Type: text/plain; charset=gb2312\n\n\xC4\xE3\xBA\xC3\n.\n"
            "From: f@example.org\nSubject: caf\xE9\n\nnot MIME\n.\n");
  readMail({});
  const std::vector<std::string> lines = indexLines(program);
  // Two items and the entry 0 in front of them; the checks below subscript the lines up to 2.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[1].find("邮件"), std::string::npos) << lines[1];
  EXPECT_NE(lines[2].find("cafΘ"), std::string::npos) << lines[2];
}

}  // namespace

namespace {

// A news file of multipart items, each ended by its period line and not
// by a closing boundary: the item is what the period line ends, its last
// part stops before that line, and the line shows after the decoded text.
const std::string periodItems =
    "From: a@example.org\nSubject: parts\nMIME-Version: 1.0\n"
    "Content-Type: multipart/mixed; boundary=p1\n\n"
    "--p1\nContent-Type: text/plain\n\nfirst part\n"
    "--p1\nContent-Type: text/plain; charset=utf-8\nContent-Transfer-Encoding: base64\n\n"
    "c2Vjb25kIHBhcnQ=\n"
    "--p1\nContent-Type: text/plain; name=notes.txt\nContent-Disposition: attachment; "
    "filename=notes.txt\n\nline a\nline b\n"
    ".\n"
    "From: b@example.org\nSubject: next\n\nnext item\n.\n";

TEST_F(MailItemTest, AMultipartItemEndedByItsPeriodLine) {
  setFormat(state, "1000");
  writeFile("C:\\MAIL\\NEWS.TXT", periodItems);
  readMail({});
  ASSERT_EQ(state.itemCount, 2);
  const std::string text = screen.text();
  EXPECT_NE(text.find("first part"), std::string::npos) << text;
  EXPECT_NE(text.find("second part"), std::string::npos) << text;
  // "line a" and "line b" with their line ends are 7 bytes each, so 14 B means that the period
  // line was not counted into the attachment.
  EXPECT_NE(text.find("[Attachment 3: notes.txt, text/plain, 14 B  (Enter: save)]"),
            std::string::npos)
      << text;
  // The last line of the item stands on the row of its own number as long as the item fits the
  // screen; the limit of 24 keeps the row within the text area.
  EXPECT_EQ(row(state.itemLineCount > 24 ? 24 : static_cast<int>(state.itemLineCount)), ".")
      << text;
  // The attachment is its own lines, without the period line.
  int attachmentRow = 0;
  // The row is looked up on the screen, so the test does not depend on how many lines the parts
  // before it take.
  for (int r = 1; r <= 24; ++r)
    if (row(r).starts_with("[Attachment 3")) attachmentRow = r;
  // 0 means that no such row was found, and then there is no line to move to.
  ASSERT_GT(attachmentRow, 0);
  readMail(parseKeys(toRow(attachmentRow) + " Enter Enter"));
  EXPECT_EQ(readFile("C:\\MAIL\\notes.txt"), "line a\nline b\n");
  // This run starts on item 1 again, so Right leads to the message behind the period line, which
  // must have kept its own header and body.
  readMail(parseKeys("Right"));
  EXPECT_EQ(row(6), "next item") << screen.text();
}

}  // namespace
