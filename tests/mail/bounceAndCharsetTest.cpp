/*
 * Runs whole mail items through mail::showItem and searches the shown text for the lines expected.
 * One group covers returned messages that carry no header of their own; the other covers header
 * bytes outside ASCII that name no charset, which are read in the charset of the first text part
 * or else through the fallback. The items are written out as raw bytes, so their blank lines and
 * boundaries are part of what is tested.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/namespaces.h"
#include "mail/showItem.h"

using namespace mavrino;

namespace {

// Ends each shown line with a newline, so an expected string can span several lines and also pin
// down where a line ends.
std::string show(const std::string& item, mail::ShowOptions options = {}) {
  std::string text;
  for (const mail::ShownLine& line : mail::showItem(item, options).lines) text += line.text + "\n";
  return text;
}

bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// A bounce whose returned message lost its header: a mail server put a
// notice where the original stood.
const std::string bounce =
    "From MAILER-DAEMON Mon Apr  1 10:00:00 2002\n"
    "From: Mail Delivery System <MAILER-DAEMON@mx.example.org>\n"
    "Subject: Undelivered Mail Returned to Sender\n"
    "Date: Mon, 1 Apr 2002 10:00:00 +0200\n"
    "MIME-Version: 1.0\n"
    "Content-Type: multipart/report; report-type=delivery-status; boundary=\"B1.X\"\n"
    "\n"
    "This is a MIME-encapsulated message.\n"
    "\n"
    "--B1.X\n"
    "Content-Type: text/plain\n"
    "\n"
    "I'm sorry to have to inform you that your message could not be delivered.\n"
    "\n"
    "--B1.X\n"
    "Content-Type: message/rfc822\n"
    "\n"
    "Message removed\n"
    "because it held a virus.\n"
    "\n"
    "--B1.X--\n";

TEST(Bounce, AReturnedMessageWithoutAHeaderShowsItsTextInPlace) {
  std::string text = show(bounce);
  EXPECT_TRUE(has(text,
                  "could not be delivered.\n\n[Part 2: message without a header]\n"
                  "Message removed\nbecause it held a virus.\n"))
      << text;
  // The notice must not be taken for a message whose header fields are merely absent, which would
  // show a placeholder for the date.
  EXPECT_FALSE(has(text, "(no Date:)")) << text;
  // The whole item as a returned message: its body is the text.
  std::string whole =
      "From: a@example.org\nMIME-Version: 1.0\nContent-Type: message/rfc822\n\n"
      "Message removed\n";
  EXPECT_TRUE(has(show(whole), "[Part 1: message without a header]\nMessage removed\n"))
      << show(whole);
  // A returned message with its header keeps the header lines.
  std::string withHeader = bounce;
  // Replacing zero characters inserts: the notice now has a subject and the blank line that ends a
  // header, so the same part counts as a full message.
  withHeader.replace(withHeader.find("Message removed"), 0, "Subject: the original\n\n");
  EXPECT_TRUE(has(show(withHeader), "Subject: the original\n\nMessage removed\n"))
      << show(withHeader);
}

TEST(HeaderCharset, RawEightBitHeaderTextTakesTheFirstTextPartsCharset) {
  struct Case {
    std::string name, item, shown;
  };
  // The checks after the loop pick cases by index, so the order matters. A byte E9 shown as "Θ" is
  // code page 437, the default fallback; in latin-1 it would be "é". The third case shows that a
  // later part's charset is not used when the first text part declares none. In the last, C3 A9 is
  // already valid UTF-8 and is kept, although the declared latin-1 would turn it into two
  // characters.
  const Case cases[] = {
      {"gb2312 subject and text",
       "From: a@example.cn\nSubject: \xD3\xCA\xBC\xFE\nMIME-Version: 1.0\n"
       "Content-Type: multipart/alternative; boundary=\"=_A\"\n\n"
       "--=_A\nContent-Type: text/plain; charset=\"gb2312\"\n\n\xC4\xE3\xBA\xC3\n--=_A--\n",
       "Subject: 邮件\n"},
      {"latin-1 pound sign",
       "From: shop@example.co.uk\nSubject: Only \xA3"
       "5\nMIME-Version: 1.0\n"
       "Content-Type: text/plain; charset=iso-8859-1\n\nprice \xA3"
       "5\n",
       "Subject: Only £5\n"},
      {"the first text part declares none: the fallback",
       "From: a@example.org\nSubject: caf\xE9\nMIME-Version: 1.0\n"
       "Content-Type: multipart/mixed; boundary=M\n\n--M\nContent-Type: text/plain\n\nx\n"
       "--M\nContent-Type: text/plain; charset=iso-8859-1\n\ny\n--M--\n",
       "Subject: cafΘ\n"},
      {"not MIME: the fallback", "From: a@example.org\nSubject: caf\xE9\n\nbody\n",
       "Subject: cafΘ\n"},
      {"UTF-8 stays UTF-8",
       "From: a@example.org\nSubject: caf\xC3\xA9\nMIME-Version: 1.0\n"
       "Content-Type: text/plain; charset=iso-8859-1\n\nx\n",
       "Subject: café\n"},
  };
  for (const Case& c : cases)
    EXPECT_TRUE(has(show(c.item), c.shown)) << c.name << "\n" << show(c.item);
  // The item declares gb2312, but the name given back is GBK, which contains it.
  EXPECT_EQ(mail::headerFallback(cases[0].item, {}).name, "GBK");
  // An item that is not MIME has no charset to offer, so the caller's own fallback comes back.
  EXPECT_EQ(mail::headerFallback(cases[3].item, {"latin1"}).name, "latin1");
}

TEST(HeaderCharset, ADeclaredLatin1SpelledWithAHyphenIsKnown) {
  std::string item =
      "From: a@example.es\nSubject: x\nMIME-Version: 1.0\n"
      "Content-Type: text/plain; charset=latin-1\nContent-Transfer-Encoding: quoted-printable\n\n"
      "El s=E1bado escribi=F3\n";
  // The body's bytes E1 and F3 are "á" and "ó" in latin-1, so the words come out right only if the
  // hyphenated name is recognised.
  std::string text = show(item);
  EXPECT_TRUE(has(text, "El sábado escribió\n")) << text;
  EXPECT_FALSE(has(text, "unknown charset")) << text;
}

}  // namespace
