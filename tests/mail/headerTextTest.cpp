#include <gtest/gtest.h>

#include "core/namespaces.h"
#include "core/text.h"
#include "mail/charsets.h"
#include "mail/encodedWords.h"

using namespace mavrino;
using namespace mavrino::core;

namespace {

TEST(EncodedWords, DecodeWhatIsWellFormedAndLeaveTheRest) {
  struct Case {
    const char* raw;
    const char* shown;
  };
  const Case cases[] = {
      {"=?iso-8859-1?q?caf=E9?=", "café"},
      {"=?ISO-8859-1?Q?caf=E9?= =?iso-8859-1?q?_au_lait?=", "café au lait"},
      {"=?utf-8?b?w6l0w6k=?=", "été"},
      {"=?iso-2022-jp?b?GyRCRnxLXDhsGyhC?=", "日本語"},
      {"Re: =?utf-8?q?na=C3=AFve?= idea", "Re: naïve idea"},
      {"=?utf-8?b?YWJj?=  \t =?utf-8?b?ZGVm?=", "abcdef"},
      // A charset nobody knows: the encoding is undone, the bytes shown as
      // UTF-8 when they are, else through the fallback.
      {"=?x-no-such-charset?q?abc?= tail", "abc tail"},
      {"=?unknown-8bit?q?Caf=C3=A9?= =?unknown-8bit?b?IGF1IGxhaXQ=?=", "Café au lait"},
      {"=?unknown-8bit?q?caf=E9_cr=E8me?=", "cafΘ crΦme"},
      {"=?unknown-8bit?b?!!!?=", "=?unknown-8bit?b?!!!?="},
      {"=?utf-8?b?!!!?= and =?utf-8?q?ok?=", "=?utf-8?b?!!!?= and ok"},
      {"=?utf-8?b?broken", "=?utf-8?b?broken"},
      {"=?utf-8?x?abc?=", "=?utf-8?x?abc?="},
      {"=?utf-8?b?YQpi?=", "a b"},
      {"plain text", "plain text"},
      // Base64 padded with "==" and "=", and one word's padding inside a run.
      {"=?utf-8?b?YQ==?=", "a"},
      {"=?utf-8?b?YWI=?=", "ab"},
      {"=?utf-8?b?YQ==?= =?utf-8?b?Yg==?=", "ab"},
      // An RFC 2231 language tag after the charset.
      {"=?iso-8859-1*fr?q?caf=E9?=", "café"},
      {"=?UTF-8*en-US?b?w6l0w6k=?=", "été"},
      {"=?iso-8859-1*fr?q?caf=E9?= =?iso-8859-1*fr?q?_au_lait?=", "café au lait"},
      {"=?utf-8*en?b?YQ==?= =?utf-8*en?b?Yg==?=", "ab"},
      {"=?latin-1*fr?q?caf=E9?=", "café"},  // a name only the mail module knows
      // A "?" is not allowed inside Q text: the word ends at its "?=".
      {"=?utf-8?q?why=3F_not?=", "why? not"},
      {"=?utf-8?q?a?b?=", "=?utf-8?q?a?b?="},
  };
  for (const Case& c : cases) EXPECT_EQ(mail::decodeHeaderText(c.raw, {}), c.shown) << c.raw;
}

TEST(EncodedWords, RawEightBitHeaderBytesAreOneUnit) {
  // Valid UTF-8 stays; latin-1 goes through the fallback (code page 437 by default).
  EXPECT_EQ(mail::decodeHeaderText("r\xC3\xA9sum\xC3\xA9", {}), "résumé");
  // A lone E9 before an s is not valid UTF-8, so the fallback applies: code page 437 has Θ there,
  // latin-1 has é.
  EXPECT_EQ(mail::decodeHeaderText("r\xE9sum\xE9", {}), "rΘsumΘ");
  EXPECT_EQ(mail::decodeHeaderText("r\xE9sum\xE9 =?utf-8?q?ok?=", mail::Fallback{"latin1"}),
            "résumé ok");
}

TEST(EncodedWords, CharsetsGoByTheNamesMailProgramsUse) {
  struct Case {
    const char* raw;
    const char* shown;
  };
  const Case cases[] = {
      {"=?latin-1?q?caf=E9?=", "café"},          {"=?LATIN-1?q?caf=E9?=", "café"},
      {"=?latin-9?q?=A4uro?=", "€uro"},          {"=?utf8?q?caf=C3=A9?=", "café"},
      {"=?ks_c_5601-1987?b?x9GxuQ==?=", "한국"}, {"=?x-gbk?b?1tDOxA==?=", "中文"},
  };
  for (const Case& c : cases) EXPECT_EQ(mail::decodeHeaderText(c.raw, {}), c.shown) << c.raw;
  mail::Converted latin = mail::convertToUtf8("l\xE0", "latin-1");
  EXPECT_EQ(latin.status, mail::Conversion::Done);
  EXPECT_EQ(latin.text, "là");
}

TEST(EncodedWords, UnfoldingJoinsFoldsAndKeepsBlanksAsWritten) {
  EXPECT_EQ(mail::unfoldHeader(" long\r\n   subject\n\tline  two "), "long subject line  two");
  EXPECT_EQ(mail::unfoldHeader(" \r\n "), "");
  // Folds made of TABs and runs of blanks: each run with a fold or a TAB is one blank.
  EXPECT_EQ(mail::unfoldHeader("a\r\n\t\tb"), "a b");
  EXPECT_EQ(mail::unfoldHeader("a   \n \t  b  \t c    d"), "a b c    d");
  EXPECT_EQ(mail::decodeHeaderText(mail::unfoldHeader("=?utf-8?q?x?=\r\n\t=?utf-8?q?y?="), {}),
            "xy");
}

TEST(Charsets, FallbackComesFromTheSettingOrStaysCodePage437) {
  EXPECT_EQ(mail::chooseFallback(std::nullopt).fallback.name, "");
  mail::FallbackChoice latin = mail::chooseFallback("windows-1252");
  EXPECT_EQ(latin.fallback.name, "windows-1252");
  EXPECT_EQ(latin.message, "");
  mail::FallbackChoice bad = mail::chooseFallback("no-such-charset");
  // A rejected setting leaves the name empty, which means the default, and the message repeats the
  // name that was not known.
  EXPECT_EQ(bad.fallback.name, "");
  EXPECT_NE(bad.message.find("no-such-charset"), std::string::npos);
  EXPECT_EQ(mail::fallbackToUtf8("\x93ok\x94", latin.fallback), "“ok”");
  EXPECT_EQ(mail::fallbackToUtf8("\xC9\xCD\xBB", {}), "╔═╗");
}

// iconv takes F5 B9 8D 90 for a character past U+10FFFF and writes it out
// again: through a UTF-8 fallback that must still come out as valid text,
// and a declared UTF-8 part holding it is no text.
TEST(Charsets, SequencesPastTheLastCodePointAreNoText) {
  const std::string bytes =
      "a\xC3\xB6\xF5\xB9\x8D\x90"
      "b";
  const std::string shown = mail::fallbackToUtf8(bytes, {"UTF-8"});
  EXPECT_TRUE(isValidUtf8(shown));
  EXPECT_EQ(shown, "aö" + mail::fallbackToUtf8("\xF5\xB9\x8D\x90", {}) + "b");
  EXPECT_EQ(mail::convertToUtf8(bytes, "utf8").status, mail::Conversion::BadBytes);
}

TEST(Charsets, DeclaredCharsetsConvertOrSayWhyNot) {
  mail::Converted latin = mail::convertToUtf8("l\xE0", "iso-8859-1");
  EXPECT_EQ(latin.status, mail::Conversion::Done);
  EXPECT_EQ(latin.text, "là");
  EXPECT_EQ(mail::convertToUtf8("abc", "x-unknown").status, mail::Conversion::UnknownCharset);
  // FF cannot occur in UTF-8, and iso-2022-jp is a 7-bit encoding, so both fail on their bytes
  // although the charset is known.
  EXPECT_EQ(mail::convertToUtf8("\xFF\xFE", "utf-8").status, mail::Conversion::BadBytes);
  EXPECT_EQ(mail::convertToUtf8("ab\xFF", "iso-2022-jp").status, mail::Conversion::BadBytes);
}

}  // namespace
