#include "mail/encodedWords.h"

#include <memory>

#include "core/namespaces.h"
#include "mail/gmimeCalls.h"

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

// Padding may be left out, but where present it must complete the last group of four: "QUI" and
// "QUI=" pass, "QUI==" does not. One symbol left over, as in "QUIxQ", fails because its six bits
// cannot make a byte.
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

// What can be done with an encoded word.
enum class Word {
  Broken,  // kept as it stands
  Good,    // GMime decodes it
  Own      // decoded here: a charset GMime does not know by that name, or none
           // at all ("unknown-8bit"), whose bytes are then taken as they are
};

// An encoded word at `at` ("=?" found there): its length, 0 when the text
// there is no encoded word at all; `kind` says how it can be decoded.
std::size_t wordAt(std::string_view s, std::size_t at, Word& kind) {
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
  bool good = false;
  if (encoding == 'B' || encoding == 'b') {
    good = validBase64(text);
  } else if (encoding == 'Q' || encoding == 'q') {
    good = validQ(text);
  }
  kind = !good ? Word::Broken : gmimeKnowsCharset(charset) ? Word::Good : Word::Own;
  return end + 2 - at;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The bytes an encoded word of a valid encoding holds ("=?cs?q?text?=").
std::string wordBytes(std::string_view word) {
  std::size_t q1 = word.find('?', 2);
  char encoding = word[q1 + 1];
  std::string_view text = word.substr(q1 + 3, word.size() - q1 - 5);
  std::string out;
  if (encoding == 'B' || encoding == 'b') return base64Decoded(text);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '_') {
      out.push_back(' ');
    } else if (text[i] == '=' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
               hexValue(text[i + 2]) >= 0) {
      out.push_back(static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])));
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

std::string ownWord(std::string_view word, const Fallback& fallback) {
  std::string bytes = wordBytes(word);
  std::string_view charset = word.substr(2, word.find('?', 2) - 2);
  charset = charset.substr(0, charset.find('*'));
  Converted converted = convertToUtf8(bytes, charset);
  std::string text =
      converted.status == Conversion::Done ? converted.text : unitToUtf8(bytes, fallback);
  blankLineBreaks(text);
  return text;
}

bool allBlank(std::string_view text) {
  for (char c : text)
    if (!isBlank(c)) return false;
  return true;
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

// GMime must be started before the options are made. They are built once and shared by later
// calls; the text is already UTF-8 here, hence the single fallback.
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
  // GMime needs a terminated string, which a view does not guarantee. If it returns null, the
  // undecoded text is kept.
  std::string text(piece);
  std::unique_ptr<char, GFree> decoded(
      g_mime_utils_header_decode_text(decodeOptions(), text.c_str()));
  out.append(decoded ? decoded.get() : text.c_str());
}

}  // namespace

std::string base64Decoded(std::string_view text) {
  std::string out(text.size() * 3 / 4 + 4, '\0');
  int state = 0;
  guint32 save = 0;
  out.resize(g_mime_encoding_base64_decode_step(
      reinterpret_cast<const unsigned char*>(text.data()), text.size(),
      reinterpret_cast<unsigned char*>(out.data()), &state, &save));
  return out;
}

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
  std::size_t lastWordEnd = std::string_view::npos;  // of the last word without a charset
  for (std::size_t at = s.find("=?"); at != std::string_view::npos; at = s.find("=?", at)) {
    Word kind = Word::Broken;
    std::size_t length = wordAt(s, at, kind);
    if (length == 0) {
      at += 2;
      continue;
    }
    if (kind != Word::Good) {
      std::string_view before = s.substr(pieceStart, at - pieceStart);
      // Blanks between two encoded words are no part of the text.
      if (!(kind == Word::Own && lastWordEnd == pieceStart && allBlank(before)))
        appendDecoded(out, before);
      if (kind == Word::Broken) {
        out.append(s.substr(at, length));
        lastWordEnd = std::string_view::npos;
      } else {
        out.append(ownWord(s.substr(at, length), fallback));
        lastWordEnd = at + length;
      }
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
