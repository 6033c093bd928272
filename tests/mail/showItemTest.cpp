/*
 * Builds mail items as raw text, shows them, and compares the lines, the attachment list and the
 * saved bytes with what is expected. Many tests append fields and a body to a common header,
 * render the item to one string and look for fragments in it; those that need part numbers or
 * attachments keep the structured result. The part number in that result is also the one used to
 * fetch a part's bytes, so several tests read the same item a second time. A base64 encoder and a
 * separate UTF-8 check live here, so that those expectations do not rest on the code under test.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/namespaces.h"
#include "core/text.h"
#include "mail/showItem.h"

using namespace mavrino;
using namespace mavrino::core;

namespace {

// Every line gets its own "\n", the last one too, so a fragment such as "\ninnermost\n" matches a
// whole line and not a piece of one.
std::string shownText(const mail::ShownItem& item) {
  std::string text;
  for (const mail::ShownLine& line : item.lines) text += line.text + "\n";
  return text;
}

std::string show(const std::string& item, mail::ShowOptions options = {}) {
  return shownText(mail::showItem(item, options));
}

bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Stops before the empty line that ends a header, so a test can add fields of its own. Whatever is
// appended must supply that empty line, or the body would be read as more header.
const std::string head =
    "From: Ann <ann@example.org>\n"
    "Subject: Test\n"
    "Date: Mon, 4 Mar 2024 10:00:00 +0100\n"
    "MIME-Version: 1.0\n";

TEST(ShowItem, TheCondensedHeaderHasItsFixedLinesAndTheFullOneEverything) {
  std::string item =
      "From a@b Mon Sep 17 00:00:00 2001\n"
      "Subject: =?utf-8?q?gr=C3=BC=C3=9Fe?=\n"
      "from: Ann\n <ann@example.org>\n"
      "Reply-To: list@example.org\n"
      "Newsgroups: comp.mail\n"
      "X-Other: kept in the full header\n"
      "\n"
      "Body.\n";
  // The condensed order is fixed: Date, From, the group line, Subject, although this item gives
  // Subject first. A missing Date leaves a placeholder, (Mail) stands where Newsgroups would, and
  // X-Other is left out.
  EXPECT_EQ(show(item),
            "(no Date:)\nfrom: Ann <ann@example.org>\n(Mail)\nSubject: grüße\n"
            "Reply-To: list@example.org\n\nBody.\n");
  mail::ShowOptions news;
  news.newsgroups = true;
  EXPECT_TRUE(
      has(show(item, news), "from: Ann <ann@example.org>\nNewsgroups: comp.mail\nSubject:"));
  // The full header keeps the item's own order and its postmark, but folded fields are still
  // joined and encoded words decoded.
  mail::ShowOptions full;
  full.fullHeader = true;
  EXPECT_EQ(show(item, full),
            "From a@b Mon Sep 17 00:00:00 2001\nSubject: grüße\nfrom: Ann <ann@example.org>\n"
            "Reply-To: list@example.org\nNewsgroups: comp.mail\nX-Other: kept in the full header\n"
            "\nBody.\n");
}

// Parts are numbered from 1 in the order they stand, and the multipart around them takes no
// number: text is 1, the PDF 2, the second text 3. Numbers 0 and 4 therefore name nothing.
TEST(ShowItem, LinesSayWhichPartTheyComeFrom) {
  std::string item = head +
                     "Content-Type: multipart/mixed; boundary=XX\n\n"
                     "--XX\nContent-Type: text/plain\n\nfirst\n"
                     "--XX\nContent-Type: application/pdf; name=\"../../etc/a b.pdf\"\n"
                     "Content-Transfer-Encoding: base64\n\nJVBERi0xLjQK\n"
                     "--XX\nContent-Type: text/plain; charset=utf-8\n\nsecond\n--XX--\n";
  mail::ShownItem shown = mail::showItem(item, {});
  std::string text = shownText(shown);
  // The 12 base64 characters hold 9 bytes, hence 9 B. The line shows the name as the mail gives
  // it, directories included; only saveName cuts it down to its last component.
  EXPECT_TRUE(has(text,
                  "first\n\n[Attachment 2: ../../etc/a b.pdf, application/pdf, 9 B  (Enter: "
                  "save)]\n\nsecond\n"))
      << text;
  ASSERT_EQ(shown.attachments.size(), 1u);
  EXPECT_EQ(mail::saveName(shown.attachments[0].fileName), "a b.pdf");
  for (const mail::ShownLine& line : shown.lines) {
    // Header and empty lines keep 0 here and are not checked, since the test only settles the part
    // number of the two texts and the attachment line.
    int expected = line.text == "first" ? 1 : line.text == "second" ? 3 : 0;
    if (line.kind == mail::LineKind::Attachment) expected = 2;
    if (expected != 0) {
      EXPECT_EQ(line.part, expected) << line.text;
    }
  }
  EXPECT_EQ(mail::partBytes(item, 2), "%PDF-1.4\n");
  EXPECT_EQ(mail::partBytes(item, 3),
            "second");  // the line end before a boundary is the boundary's
  EXPECT_EQ(mail::partBytes(item, 4), std::nullopt);
  EXPECT_EQ(mail::partBytes(item, 0), std::nullopt);
}

// How the bytes of one part are read must not carry over to the next. With no charset declared,
// valid UTF-8 is read as UTF-8, while the lone byte E9 comes out as Θ, its character in code page
// 437. A part declared us-ascii that holds UTF-8 is also shown as UTF-8, with é intact.
TEST(ShowItem, EachPartIsItsOwnCharsetUnit) {
  std::string item =
      head +
      "Content-Type: multipart/mixed; boundary=XX\n\n"
      "--XX\nContent-Type: text/plain\n\nundeclared caf\xE9\n"
      "--XX\nContent-Type: text/plain\n\nundeclared UTF-8 caf\xC3\xA9\n"
      "--XX\nContent-Type: text/plain; charset=windows-1252\n"
      "Content-Transfer-Encoding: quoted-printable\n\n=93quoted=94 l=E0\n"
      "--XX\nContent-Type: text/plain; charset=us-ascii\n\nascii caf\xC3\xA9\n--XX--\n";
  std::string text = show(item);
  EXPECT_TRUE(has(text, "undeclared cafΘ\n")) << text;
  EXPECT_TRUE(has(text, "undeclared UTF-8 café\n")) << text;
  EXPECT_TRUE(has(text, "“quoted” là\n")) << text;
  EXPECT_TRUE(has(text, "ascii café\n")) << text;
}

TEST(ShowItem, BadInputIsShownAsItStandsWithALineSayingWhy) {
  struct Case {
    std::string name, item;
    std::vector<std::string> shown;
  };
  // In the cut base64 case, 12 characters give the 9 bytes "hello wor" and the single "b" left
  // over has only 6 bits, too few for a byte. The "plain words" case is made of letters and white
  // space alone, so looking for characters outside the base64 alphabet would not be enough to turn
  // it down.
  const Case cases[] = {
      {"boundary parameter missing",
       head + "Content-Type: multipart/mixed\n\n--XX\nContent-Type: text/plain\n\ninside\n--XX--\n",
       {"[Multipart without parts (its boundary is missing); shown as it stands]", "--XX",
        "inside"}},
      {"boundary never found",
       head + "Content-Type: multipart/mixed; boundary=nowhere\n\npreface only\n",
       {"boundary is missing", "preface only"}},
      {"closing boundary missing",
       head + "Content-Type: multipart/mixed; boundary=XX\n\n--XX\nContent-Type: "
              "text/plain\n\nlast part\n",
       {"last part"}},
      {"base64 cut short",
       head + "Content-Type: text/plain\nContent-Transfer-Encoding: base64\n\naGVsbG8gd29y\nb",
       {"[Part 1: base64 text cut short; decoded as far as it goes]", "hello wor"}},
      {"not base64",
       head + "Content-Type: text/plain\nContent-Transfer-Encoding: base64\n\nHello, this is plain "
              "text.\n",
       {"[Part 1: not valid base64; shown as it stands]", "Hello, this is plain text."}},
      {"plain words declared base64",
       head + "Content-Type: text/plain\nContent-Transfer-Encoding: base64\n\nHello world and "
              "more\nSecond line here\n",
       {"[Part 1: not valid base64; shown as it stands]", "Hello world and more\nSecond line"}},
      {"unknown transfer encoding",
       head + "Content-Type: text/plain\nContent-Transfer-Encoding: x-rot13\n\nuryyb\n",
       {"[Part 1: unknown transfer encoding x-rot13; shown as it stands]", "uryyb"}},
      {"unknown charset",
       head + "Content-Type: text/plain; charset=x-martian\n\nack ack\n",
       {"[Part 1: unknown charset x-martian; shown as it stands]", "ack ack"}},
      {"bytes not in the charset",
       head + "Content-Type: text/plain; charset=utf-8\n\nlatin caf\xE9\n",
       {"[Part 1: text is not valid utf-8; shown as it stands]", "latin cafΘ"}},
      {"encoded words in the wrong place",
       head + "Content-Type: text/plain; charset==?utf-8?q?x?=\n\nbody =?utf-8?q?stays?=\n",
       {"body =?utf-8?q?stays?="}},
      {"no header at all",
       "just a line of text\nand another\n",
       {"just a line of text\nand another\n"}},
      {"a postmark and nothing else", "From a@b Mon Sep 17 00:00:00 2001\n", {}},
      {"empty item", "", {}},
  };
  for (const Case& c : cases) {
    std::string text = show(c.item);
    // Each fragment is looked for on its own, so their order is not checked. A case with an empty
    // list only requires that showing the item returns.
    for (const std::string& s : c.shown)
      EXPECT_TRUE(has(text, s)) << c.name << ": " << s << "\n" << text;
  }
}

std::string nestedMultiparts(int depth) {
  std::string item = head;
  // Each round ends on an open boundary line, so the next Content-Type falls into the header of
  // the part just begun; the first one joins the header in head.
  for (int i = 0; i < depth; ++i)
    item += "Content-Type: multipart/mixed; boundary=b" + std::to_string(i) + "\n\n--b" +
            std::to_string(i) + "\n";
  item += "Content-Type: text/plain\n\ninnermost\n";
  // Closes from the inside out: with depth 2, --b1-- comes before --b0--.
  for (int i = depth - 1; i >= 0; --i) item += "--b" + std::to_string(i) + "--\n";
  return item;
}

std::string nestedMessages(int depth) {
  std::string item = head;
  // No empty line follows the Subject, so the next round's Content-Type belongs to the same header
  // block. The line after the loop ends the last block.
  for (int i = 0; i < depth; ++i)
    item += "Content-Type: message/rfc822\n\nSubject: level " + std::to_string(i) + "\n";
  item += "\ninnermost\n";
  return item;
}

TEST(ShowItem, AThousandLevelsOfNestingAreShown) {
  EXPECT_TRUE(has(show(nestedMultiparts(1000)), "\ninnermost\n"));
  // GMime stops opening nested messages some hundred levels down; the rest
  // is then one part that can be saved.
  std::string item = nestedMessages(1000);
  std::string messages = show(item);
  // A nested message gets a condensed header of its own, with placeholders for the fields it
  // lacks.
  EXPECT_TRUE(
      has(messages, "Subject: level 0\n\n(no Date:)\n(no From:)\n(Mail)\nSubject: level 1\n"));
  if (!has(messages, "Subject: level 999\n\ninnermost\n")) {
    EXPECT_TRUE(has(messages, "[Attachment 1: message/rfc822, "))
        << messages.substr(messages.size() - 300);
    // Where nesting stops early, the text of the deepest message must still be within the saved
    // bytes, so nothing is lost from what the user can save.
    EXPECT_TRUE(has(mail::partBytes(item, 1).value_or(""), "Subject: level 999\n\ninnermost\n"));
  }
}

TEST(ShowItem, AlternativesShowThePlainTextOrElseTheConvertedHtml) {
  std::string both = head +
                     "Content-Type: multipart/alternative; boundary=A\n\n"
                     "--A\nContent-Type: text/html\n\n<p>html <b>side</b></p>\n"
                     "--A\nContent-Type: text/plain\n\nplain side\n--A--\n";
  std::string text = show(both);
  // Here the chosen part comes second; in the next item the HTML comes first and is chosen over
  // the calendar. The type decides, not the position.
  EXPECT_TRUE(has(text, "plain side") && !has(text, "html")) << text;
  std::string htmlOnly =
      head +
      "Content-Type: multipart/alternative; boundary=A\n\n"
      "--A\nContent-Type: text/html; charset=iso-8859-1\n\n<p>d&eacute;j\xE0 <i>vu</i></p>\n"
      "--A\nContent-Type: text/calendar\n\nBEGIN:VCALENDAR\n--A--\n";
  text = show(htmlOnly);
  EXPECT_TRUE(has(text, "déjà vu") && !has(text, "<p>") && !has(text, "VCALENDAR")) << text;
  // HTML marked as an attachment gets its line and is still shown below it as converted text, not
  // only offered for saving.
  std::string attachedPage =
      head +
      "Content-Type: multipart/mixed; boundary=M\n\n"
      "--M\nContent-Type: text/html\nContent-Disposition: attachment; filename=p.html\n\n"
      "<p>page <b>text</b></p>\n--M--\n";
  text = show(attachedPage);
  EXPECT_TRUE(has(text, "[Attachment 1: p.html, text/html, ") && has(text, "page text") &&
              !has(text, "<b>"))
      << text;
}

TEST(ShowItem, SizesAndNames) {
  // Units go by 1024: 3277 / 1024 is 3.2.
  EXPECT_EQ(mail::sizeText(954), "954 B");
  EXPECT_EQ(mail::sizeText(3277), "3.2 KB");
  EXPECT_EQ(mail::sizeText(7 * 1024 * 1024), "7.0 MB");
  // Both kinds of slash separate directories, whatever the system. An empty result means that no
  // usable name is left, as for "dir/" and "..".
  EXPECT_EQ(mail::saveName("C:\\Users\\me\\report.doc"), "report.doc");
  EXPECT_EQ(mail::saveName("dir/"), "");
  EXPECT_EQ(mail::saveName(".."), "");
  // Only the escape byte goes; the printable rest of the sequence stays in the name.
  EXPECT_EQ(mail::saveName("bad\x1b[31mname"), "bad[31mname");
  // A name that hides its real end ("invoice" + RLO + "fdp.exe" shows as "invoiceexe.pdf").
  EXPECT_EQ(mail::saveName("invoice\u202Efdp.exe"), "invoicefdp.exe");
  EXPECT_EQ(mail::saveName("\u200Breport\u2066.pdf\u2069\uFEFF"), "report.pdf");
  // The zero-width joiner stays, unlike the invisible characters above, because it binds the two
  // emoji into one picture.
  EXPECT_EQ(mail::saveName("\U0001F468\u200D\U0001F469.png"), "\U0001F468\u200D\U0001F469.png");
  EXPECT_EQ(mail::attachmentLine({2, "dingusfish.gif", "image/gif", 3277}),
            "[Attachment 2: dingusfish.gif, image/gif, 3.2 KB  (Enter: save)]");
  // An empty name is left out together with its comma.
  EXPECT_EQ(mail::attachmentLine({3, "", "image/png", 10}),
            "[Attachment 3: image/png, 10 B  (Enter: save)]");
}

// Field names match in any case, a postmark before the header is passed over, and a header that
// runs to the end of the text still counts. The last check has CRLF line ends: an empty line in
// that form must end the header too.
TEST(ShowItem, MimeHeadersAreFoundInTheHeaderBlockOnly) {
  EXPECT_TRUE(mail::hasMimeHeader("Subject: x\nmime-version: 1.0\n\nbody\n"));
  EXPECT_TRUE(mail::hasMimeHeader("From a@b Mon Sep 17 00:00:00 2001\nContent-Type: text/plain\n"));
  EXPECT_FALSE(mail::hasMimeHeader("Subject: x\n\nContent-Type: text/plain\n"));
  EXPECT_FALSE(mail::hasMimeHeader("Subject: x\r\n\r\nMIME-Version: 1.0\r\n"));
}

}  // namespace

namespace {

TEST(ShowItem, EveryShownLineIsUtf8WhateverTheHeaderBytes) {
  // The literal is split after \xFF because a hex escape takes in every hex digit that follows,
  // and the "a" of "ate" is one. The bad bytes sit in a field name, a part's type, a file name, a
  // charset and a transfer encoding, and the Subject holds an encoded word that is never closed.
  std::string item =
      "D\xFF\xFF"
      "ate: Mon, 4 Mar 2024 10:00:00 +0100\n"
      "Subject: =?iso-2021-jp?b?GyRCRnxL\n"
      "MIME-Version: 1.0\n"
      "Content-Type: multipart/mixed; boundary=B\n\n"
      "--B\nContent-Type: image/g\xE9if; name=\"f\xE9.gif\"\n\nxx\n"
      "--B\nContent-Type: text/plain; charset=\"x-\xE9\"\n"
      "Content-Transfer-Encoding: x-\xE9\n\nbody\n--B--\n";
  for (bool full : {false, true}) {
    mail::ShowOptions options;
    options.fullHeader = full;
    for (const mail::ShownLine& line : mail::showItem(item, options).lines)
      EXPECT_TRUE(isValidUtf8(line.text)) << line.text;
  }
}

// UTF-8 by the table of well-formed byte sequences, apart from the
// program's own check.
bool strictUtf8(std::string_view s) {
  // The bounds check comes first, so a sequence cut off at the end fails instead of reading past
  // the text.
  auto in = [&](std::size_t i, unsigned lo, unsigned hi) {
    return i < s.size() && static_cast<unsigned char>(s[i]) >= lo &&
           static_cast<unsigned char>(s[i]) <= hi;
  };
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t n = 0;
    // These limits hold for the second byte, and four lead bytes narrow them: E0 and F0 raise the
    // lower one to bar overlong forms, ED lowers the upper one to bar surrogates, and F4 lowers it
    // to stop at U+10FFFF. So ED A0 80 fails, as A0 is above 9F.
    unsigned lo = 0x80, hi = 0xBF;
    if (c < 0x80)
      n = 1;
    else if (c >= 0xC2 && c <= 0xDF)
      n = 2;
    else if (c >= 0xE0 && c <= 0xEF)
      n = 3, lo = c == 0xE0 ? 0xA0 : 0x80, hi = c == 0xED ? 0x9F : 0xBF;
    else if (c >= 0xF0 && c <= 0xF4)
      n = 4, lo = c == 0xF0 ? 0x90 : 0x80, hi = c == 0xF4 ? 0x8F : 0xBF;
    else
      return false;
    if (n > 1 && !in(i + 1, lo, hi)) return false;
    for (std::size_t k = 2; k < n; ++k)
      if (!in(i + k, 0x80, 0xBF)) return false;
    i += n;
  }
  return true;
}

// A part declared UTF-8 whose bytes are not: code points beyond U+10FFFF,
// surrogates, overlong forms, a sequence cut at the part's end. Every
// shown line stays valid UTF-8 and the good text around them stays.
TEST(ShowItem, ADeclaredUtf8PartWithBadBytesIsShownAsValidUtf8) {
  const char* bodies[] = {
      "good \xF4\x90\x80\x80 beyond\n",  // U+110000
      "good \xF7\xBF\xBF\xBF beyond\n",  // a 4-byte form past the range
      "good \xED\xA0\x80 surrogate\n",  "good \xC0\xAF overlong\n",
      "good \xE0\x80\xAF overlong\n",  // "/" in three bytes
      "good and cut \xE2\x82",         // cut at the end of the part
      "good and cut \xF0\x9F\x98",
  };
  for (const char* body : bodies) {
    // The line end before the closing boundary belongs to the boundary, so a body without its own
    // "\n" really ends in the middle of a character.
    std::string item = head +
                       "Content-Type: multipart/mixed; boundary=B\n\n"
                       "--B\nContent-Type: text/plain; charset=utf-8\n"
                       "Content-Transfer-Encoding: 8bit\n\n" +
                       body + "\n--B--\n";
    std::string shown = show(item);
    for (const mail::ShownLine& line : mail::showItem(item, {}).lines)
      EXPECT_TRUE(strictUtf8(line.text)) << body;
    EXPECT_TRUE(has(shown, "good")) << body;
  }
}

}  // namespace

namespace {

std::string base64(std::string_view bytes) {
  static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    // Going through unsigned char keeps bytes from 0x80 up from being sign-extended and filling
    // the high bits of n.
    std::uint32_t n = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
    if (i + 1 < bytes.size())
      n |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
    if (i + 2 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 2]);
    out += abc[(n >> 18) & 63];
    out += abc[(n >> 12) & 63];
    // Characters for missing input bytes become "=". The single byte 7 gives "Bw==": its 6-bit
    // groups are 1 and 48, and the other two have no input behind them.
    out += i + 1 < bytes.size() ? abc[(n >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? abc[n & 63] : '=';
    // The group that starts at 54 completes 57 bytes, which are 76 characters, and ends the line
    // there.
    if (i % 57 == 54) out += "\r\n";
  }
  return out;
}

TEST(ShowItem, AnAttachmentLineGivesTheDecodedSize) {
  // The sizes cover an empty part, both lengths of padding, a full group and texts of many lines.
  // An empty part is still an attachment, of 0 bytes.
  for (std::size_t size : {0u, 1u, 2u, 3u, 5000u, 70001u}) {
    std::string data;
    // The factor is odd, so any 256 bytes in a row take every byte value once.
    for (std::size_t i = 0; i < size; ++i) data += static_cast<char>((i * 131 + 7) % 256);
    std::string item =
        head + "Content-Type: application/octet-stream\nContent-Transfer-Encoding: base64\n\n" +
        base64(data) + "\n";
    mail::ShownItem shown = mail::showItem(item, {});
    ASSERT_EQ(shown.attachments.size(), 1u);
    EXPECT_EQ(shown.attachments[0].size, static_cast<std::int64_t>(size));
    EXPECT_EQ(mail::partBytes(item, 1), data) << size;
  }
}

// Many mailers leave out the final "=" or "==": the last whole bytes the
// characters hold are kept all the same.
TEST(ShowItem, Base64WithoutItsPaddingKeepsItsLastBytes) {
  // None of these is a multiple of 3, so each encoding has padding to lose.
  for (std::size_t size : {1u, 2u, 4u, 5u, 524u}) {
    std::string data;
    for (std::size_t i = 0; i < size; ++i) data += static_cast<char>((i * 37 + 11) % 256);
    // The loop below finds the padding only when no line break follows it. A size that leaves 55
    // or 56 when divided by 57 would end in "\r\n" and keep its "=".
    std::string encoded = base64(data);
    while (encoded.ends_with('=')) encoded.pop_back();
    std::string item =
        head + "Content-Type: application/pdf; name=a.pdf\nContent-Transfer-Encoding: base64\n\n" +
        encoded + "\n";
    mail::ShownItem shown = mail::showItem(item, {});
    ASSERT_EQ(shown.attachments.size(), 1u);
    EXPECT_EQ(shown.attachments[0].size, static_cast<std::int64_t>(size));
    EXPECT_EQ(mail::partBytes(item, 1), data) << size;
  }
  // 15 characters: 12 give 9 bytes and the last 3 hold 18 bits, enough for 2 more, 11 in all. No
  // whole byte is missing, so no warning line is expected.
  std::string text = show(head + "Content-Type: text/plain\nContent-Transfer-Encoding: base64\n\n" +
                          "aGVsbG8gd29ybGQ\n");
  EXPECT_TRUE(has(text, "\nhello world\n") && !has(text, "[Part")) << text;
}

TEST(ShowItem, AttachmentLinesFitTheRowWithTheNameCutInItsMiddle) {
  struct Case {
    std::string name, type, line;
  };
  // The name gives way first, and the type only when there is no name. In the second case 11
  // columns before the "…" and 12 after it bring the line to exactly 80. The Japanese characters
  // take two columns each, so fewer of them fit.
  const Case cases[] = {
      {"short.pdf", "application/pdf",
       "[Attachment 2: short.pdf, application/pdf, 1.0 KB  (Enter: save)]"},
      {"Quarterly report of the regional sales office for the year 2002, final.pdf",
       "application/pdf",
       "[Attachment 2: Quarterly r…2, final.pdf, application/pdf, 1.0 KB  (Enter: save)]"},
      {"", "application/vnd.openxmlformats-officedocument.wordprocessingml.document.macroEnabled",
       "[Attachment 2: application/vnd.open…ocument.macroEnabled, 1.0 KB  (Enter: save)]"},
      {"日本語のとても長いファイル名のテストです日本語のとても長いファイル名.txt", "text/plain",
       "[Attachment 2: 日本語のとても…ファイル名.txt, text/plain, 1.0 KB  (Enter: save)]"},
  };
  for (const Case& c : cases) {
    std::string line = mail::attachmentLine({2, c.name, c.type, 1024});
    EXPECT_EQ(line, c.line);
    EXPECT_LE(displayWidth(line, Charset::Utf8), 80u) << line;
  }
}

TEST(ShowItem, ATextPartWithAFileNameIsShownAndCanBeSaved) {
  std::string item = head +
                     "Content-Type: multipart/mixed; boundary=XX\n\n"
                     "--XX\nContent-Type: text/plain\n\nsee the log below\n"
                     "--XX\nContent-Type: text/plain; name=\"build.log\"\n"
                     "Content-Disposition: inline; filename=\"build.log\"\n\nlink failed\n--XX--\n";
  mail::ShownItem shown = mail::showItem(item, {});
  std::string text = shownText(shown);
  EXPECT_TRUE(
      has(text, "[Attachment 2: build.log, text/plain, 11 B  (Enter: save)]\n\nlink failed\n"))
      << text;
  // The first text has no file name and is only shown, so the one attachment is part 2.
  ASSERT_EQ(shown.attachments.size(), 1u);
  EXPECT_EQ(mail::partBytes(item, 2), "link failed");
}

}  // namespace
