#include "mail/encodedWords.h"

#include <gmime/gmime.h>

#include <memory>

#include "core/namespaces.h"
#include "mail/gmimeLibrary.h"

namespace mavrino::mail {

namespace {

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

// Controls that would break the line (or the index columns) become blanks.
void blankLineBreaks(std::string& text) {
  for (char& c : text)
    if (c == '\r' || c == '\n' || c == '\t') c = ' ';
}

bool isBase64Char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
         c == '/';
}

bool validBase64(std::string_view text) {
  std::size_t n = 0;
  while (n < text.size() && isBase64Char(text[n])) ++n;
  std::size_t pad = 0;
  while (n + pad < text.size() && text[n + pad] == '=') ++pad;
  if (n + pad != text.size() || pad > 2) return false;
  return n % 4 != 1 && (pad == 0 || (n + pad) % 4 == 0);
}

bool validQ(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) <= ' ' || static_cast<unsigned char>(c) >= 127 || c == '?')
      return false;
  return true;
}

// An encoded word at `at` ("=?" found there): its length, 0 when the text
// there is no encoded word at all; `good` says whether it can be decoded.
std::size_t wordAt(std::string_view s, std::size_t at, bool& good) {
  std::size_t q1 = s.find('?', at + 2);
  if (q1 == std::string_view::npos || q1 + 2 >= s.size() || s[q1 + 2] != '?') return 0;
  std::string_view charset = s.substr(at + 2, q1 - at - 2);
  char encoding = s[q1 + 1];
  std::size_t end = s.find("?=", q1 + 3);
  if (end == std::string_view::npos || charset.empty()) return 0;
  std::string_view text = s.substr(q1 + 3, end - q1 - 3);
  for (char c : charset)
    if (isBlank(c) || c == '=' || c == '\r' || c == '\n') return 0;
  for (char c : text)
    if (isBlank(c) || c == '\r' || c == '\n') return 0;
  if (std::size_t star = charset.find('*'); star != std::string_view::npos)
    charset = charset.substr(0, star);  // a language tag
  if (encoding == 'B' || encoding == 'b') {
    good = validBase64(text);
  } else if (encoding == 'Q' || encoding == 'q') {
    good = validQ(text);
  } else {
    good = false;
  }
  good = good && knownCharset(charset);
  return end + 2 - at;
}

// A base64 word whose text ends in padding ("=?utf-8?b?YQ==?=").
bool paddedBase64(std::string_view word) {
  std::size_t q1 = word.find('?', 2);
  return q1 != std::string_view::npos && (word[q1 + 1] == 'B' || word[q1 + 1] == 'b') &&
         word.ends_with("=?=");
}

struct GFree {
  void operator()(char* p) const { g_free(p); }
};

GMimeParserOptions* decodeOptions() {
  initGmime();
  static GMimeParserOptions* options = [] {
    GMimeParserOptions* o = g_mime_parser_options_new();
    const char* utf8Only[] = {"UTF-8", nullptr};
    g_mime_parser_options_set_fallback_charsets(o, utf8Only);
    return o;
  }();
  return options;
}

void appendDecoded(std::string& out, std::string_view piece) {
  if (piece.find("=?") == std::string_view::npos) {
    out.append(piece);
    return;
  }
  std::string text(piece);
  std::unique_ptr<char, GFree> decoded(
      g_mime_utils_header_decode_text(decodeOptions(), text.c_str()));
  out.append(decoded ? decoded.get() : text.c_str());
}

}  // namespace

std::string unfoldHeader(std::string_view raw) {
  std::string out;
  out.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size();) {
    std::size_t j = i;
    bool fold = false;
    while (j < raw.size() && (isBlank(raw[j]) || raw[j] == '\r' || raw[j] == '\n')) {
      fold = fold || raw[j] != ' ';
      ++j;
    }
    if (j == i) {
      out.push_back(raw[i++]);
    } else {
      // Blanks as written stay; a fold or a TAB among them becomes one blank.
      out.append(fold ? std::string_view(" ") : raw.substr(i, j - i));
      i = j;
    }
  }
  std::size_t b = out.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  out.erase(0, b);
  out.erase(out.find_last_not_of(' ') + 1);
  return out;
}

// Malformed words are kept out of the decoder, so it can neither drop
// them nor join their neighbours across them.
std::string decodeHeaderText(std::string_view raw, const Fallback& fallback) {
  std::string text = unitToUtf8(raw, fallback);
  if (text.find("=?") == std::string::npos) {
    blankLineBreaks(text);
    return text;
  }
  std::string out;
  out.reserve(text.size());
  std::string_view s = text;
  std::size_t pieceStart = 0;
  for (std::size_t at = s.find("=?"); at != std::string_view::npos; at = s.find("=?", at)) {
    bool good = false;
    std::size_t length = wordAt(s, at, good);
    if (length == 0) {
      at += 2;
      continue;
    }
    if (!good) {
      appendDecoded(out, s.substr(pieceStart, at - pieceStart));
      out.append(s.substr(at, length));
      pieceStart = at + length;
    } else if (paddedBase64(s.substr(at, length))) {
      // The decoder joins the text of adjacent words before it decodes
      // them, which ends at a base64 word's padding and loses the words
      // after it: such a word is decoded on its own, and the blanks
      // between it and the next word go, as between any two words.
      std::size_t next = s.find_first_not_of(" \t", at + length);
      if (next != std::string_view::npos && s.substr(next, 2) == "=?") {
        appendDecoded(out, s.substr(pieceStart, at + length - pieceStart));
        pieceStart = next;
      }
    }
    at += length;
  }
  appendDecoded(out, s.substr(pieceStart));
  blankLineBreaks(out);
  return out;
}

}  // namespace mavrino::mail
