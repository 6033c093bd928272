/*
 * Checks the conversion of page bytes to UTF-8 through tables of input and expected output,
 * compared byte for byte. The first two tests run whole pages through pageToUtf8: one covers how a
 * byte order mark, a declared charset or the bytes themselves decide the encoding, the other how
 * malformed sequences are treated with and without a declaration. The last test calls
 * findMetaCharset alone, to pin down which declarations count and how the label comes back. The
 * cases share no state, so a row can be added or moved freely.
 */
#include "charset.h"

#include <gtest/gtest.h>

#include <string>

namespace htmstrip {
namespace {

using namespace std::string_literals;

TEST(PageToUtf8, PicksTheEncodingOfThePage) {
  const struct {
    const char* what;
    // Literals with embedded NULs need the s suffix, or the string would stop at the first NUL.
    // Others are split in two because a hex escape takes in every hex digit after it, such as the
    // "caf" of "café".
    std::string bytes;
    std::string utf8;
  } cases[] = {
      {"utf-8 BOM is dropped",
       "\xEF\xBB\xBF"
       "caf\xC3\xA9",
       "caf\xC3\xA9"},
      {"utf-16le BOM", "\xFF\xFEh\0i\0"s, "hi"},
      {"utf-16be BOM", "\xFE\xFF\0h\0i"s, "hi"},
      {"meta charset latin-1", "<meta charset=iso-8859-1>\xE9",
       "<meta charset=iso-8859-1>\xC3\xA9"},
      {"http-equiv koi8-r",
       "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=KOI8-R\">\xF0",
       "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=KOI8-R\">\xD0\x9F"},
      {"unlabelled valid utf-8 stays", "caf\xC3\xA9 \xE2\x82\xAC", "caf\xC3\xA9 \xE2\x82\xAC"},
      {"unlabelled invalid is windows-1252", "\x93hi\x94 \x80",
       "\xE2\x80\x9Chi\xE2\x80\x9D \xE2\x82\xAC"},
      {"windows-1252 hole maps to C1", "\x81\xE9", "\xC2\x81\xC3\xA9"},
      {"unknown label, invalid bytes", "<meta charset=x-bogus>\xE9",
       "<meta charset=x-bogus>\xC3\xA9"},
      {"unknown label, valid utf-8", "<meta charset=x-bogus>\xC3\xA9",
       "<meta charset=x-bogus>\xC3\xA9"},
      {"declared utf-8 repairs bad bytes",
       "<meta charset=utf-8>a\xFF"
       "b",
       "<meta charset=utf-8>a\xEF\xBF\xBD"
       "b"},
      {"utf-16 label in ASCII markup means utf-8", "<meta charset=utf-16>\xC3\xA9",
       "<meta charset=utf-16>\xC3\xA9"},
      {"meta inside a comment is ignored", "<!-- <meta charset=koi8-r> -->\xC3\xA9",
       "<!-- <meta charset=koi8-r> -->\xC3\xA9"},
  };
  for (const auto& c : cases) EXPECT_EQ(pageToUtf8(c.bytes), c.utf8) << c.what;
}

// Forms a loose decoder would take: overlong leads (C0, C1, E0 80, F0 80),
// surrogates, values past U+10FFFF, cut sequences. An undeclared page with
// any of them is not UTF-8; a page declared UTF-8 gets U+FFFD per byte.
TEST(PageToUtf8, RejectsMalformedUtf8) {
  // U+FFFD takes three bytes in UTF-8, so the two bytes E2 82 are repaired to six.
  const std::string fffd = "\xEF\xBF\xBD";
  const struct {
    // Read as windows-1252, each byte becomes a character of its own: in E0 80 AF the 80 is the
    // euro sign, E2 82 AC.
    std::string bytes, asWindows1252, repaired;
  } cases[] = {
      {"\xC0\xAF", "\xC3\x80\xC2\xAF", fffd + fffd},
      {"\xC1\xBF", "\xC3\x81\xC2\xBF", fffd + fffd},
      {"\xE0\x80\xAF", "\xC3\xA0\xE2\x82\xAC\xC2\xAF", fffd + fffd + fffd},
      {"\xF0\x80\x80\xAF", "\xC3\xB0\xE2\x82\xAC\xE2\x82\xAC\xC2\xAF", fffd + fffd + fffd + fffd},
      {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC", fffd + fffd + fffd},
      {"\xF4\x90\x80\x80", "\xC3\xB4\xC2\x90\xE2\x82\xAC\xE2\x82\xAC", fffd + fffd + fffd + fffd},
      {"\xF5\x80", "\xC3\xB5\xE2\x82\xAC", fffd + fffd},
      {"\xC3", "\xC3\x83", fffd},
      {"\xE2\x82", "\xC3\xA2\xE2\x80\x9A", fffd + fffd},
  };
  for (const auto& c : cases) {
    // Padded with ASCII so that the eight-byte fast path meets them too.
    const std::string pad = "abcdefgh";
    // Here the malformed bytes end the page, so a cut sequence meets the end of input; in the
    // declared page below, ASCII letters follow it.
    EXPECT_EQ(pageToUtf8(pad + c.bytes), pad + c.asWindows1252) << c.repaired.size();
    EXPECT_EQ(pageToUtf8("<meta charset=utf-8>" + c.bytes + pad),
              "<meta charset=utf-8>" + c.repaired + pad);
  }
}

// Labels come back in lower case without quotes or outer blanks, and an empty result means no
// declaration was found. The row with 9000 blanks expects a tag that far into the page to be
// missed.
TEST(FindMetaCharset, ReadsBothMetaForms) {
  const struct {
    std::string html;
    const char* charset;
  } cases[] = {
      {"<META CHARSET=\"UTF-8\">", "utf-8"},
      {"<meta charset='Windows-1251'/>", "windows-1251"},
      {"<meta\ncharset = \" latin1 \">", "latin1"},
      {"<meta content=\"text/html;charset=euc-jp\" http-equiv=Content-Type>", "euc-jp"},
      {"<meta http-equiv=content-type content='text/html; charset=\"iso-8859-2\"'>", "iso-8859-2"},
      {"<meta content=\"text/html; charset=koi8-r\">", ""},  // not a Content-Type declaration
      {"<metadata charset=koi8-r>", ""},
      {std::string(9000, ' ') + "<meta charset=koi8-r>", ""},
  };
  // The message is cut to 80 characters to keep the long padded row from flooding the output.
  for (const auto& c : cases) EXPECT_EQ(findMetaCharset(c.html), c.charset) << c.html.substr(0, 80);
}

}  // namespace
}  // namespace htmstrip
