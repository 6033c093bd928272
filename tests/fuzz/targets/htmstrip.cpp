// The converter's core: the text of any page is valid UTF-8 without
// control characters (LF ends lines), and parsing it in pieces gives the
// text of one piece. Input: the piece size and thread count as one choice,
// then the page's bytes.
// Checks that MAVRINO_FUZZ_SKIP can leave out: utf8 (of any page), numeric
// (utf8 of pages with numeric references), controls (anywhere), references
// (controls in the list of link targets), pieces.
#include <algorithm>
#include <string>

#include "charset.h"
#include "fuzzSupport.h"
#include "render.h"
#include "utf8.h"

using namespace fuzzing;

namespace {

// Deep mark-up makes the parser slow long before it makes it fail; that is
// measured in bench/htmstrip, so the fuzzer keeps to pages it converts fast.
constexpr std::size_t largestPage = 16 * 1024;

void requireCleanText(const std::string& page, const std::string& text) {
  bool numeric = page.find("&#") != std::string::npos;
  if (checking("utf8") && (checking("numeric") || !numeric))
    require(htmstrip::isValidUtf8(text), "the text is UTF-8", escaped(text, 2000));
  if (!checking("controls")) return;
  // The list of link targets comes last, under its heading.
  std::size_t end = checking("references") ? text.size() : text.rfind("\nReferences\n");
  for (std::size_t i = 0; i < std::min(end, text.size());) {
    std::size_t at = i;
    char32_t c = htmstrip::decodeUtf8(text, i);
    bool control = (c < 0x20 && c != '\n') || (c >= 0x7F && c < 0xA0);
    require(!control, "the text holds no control character",
            escaped(text.substr(at >= 40 ? at - 40 : 0, 80)));
  }
}

std::string convert(const std::string& page, std::size_t minPiece, unsigned threads) {
  htmstrip::RenderOptions options;
  options.parse.minPiece = minPiece;
  options.parse.threads = threads;
  return htmstrip::htmlToText(page, options);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > largestPage) return -1;
  Input input(data, size);
  std::uint8_t choice = input.byte();
  std::string page = htmstrip::pageToUtf8(input.rest());
  std::string whole = convert(page, page.size() + 1, 1);
  requireCleanText(page, whole);
  if (!checking("pieces")) return 0;
  std::size_t minPiece = 16 + (choice & 0x3F) * 8;
  unsigned threads = 2 + (choice >> 6);
  std::string pieces = convert(page, minPiece, threads);
  require(pieces == whole, "pieces give the text of one piece",
          "one piece:\n" + escaped(whole, 2000) + "\npieces:\n" + escaped(pieces, 2000));
  return 0;
}
