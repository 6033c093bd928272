/*
 * Turns the raw bytes of an HTML page into UTF-8. A byte order mark decides first, then the
 * charset named by a meta tag near the start, and last a test of the bytes themselves. The meta
 * scan works on undecoded bytes, so it relies on the markup being readable as ASCII; the label it
 * finds is mapped to a kind of decoder, with iconv taking those that have no decoder here. A label
 * that is unknown, or that iconv refuses, leads to the same byte test as no label.
 */
#include "charset.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <optional>

#include "utf8.h"

namespace htmstrip {

namespace {

// A tag cut off at this limit is read as if the page ended there.
constexpr std::size_t kMetaScanBytes = 8192;

char lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string lowered(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), lower);
  return out;
}

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// The prefix must be in lower case already, and pos must not exceed s.size(), or the unsigned
// subtraction wraps around.
bool startsWithNoCase(std::string_view s, std::size_t pos, std::string_view prefix) {
  if (s.size() - pos < prefix.size()) return false;
  for (std::size_t k = 0; k < prefix.size(); ++k)
    if (lower(s[pos + k]) != prefix[k]) return false;
  return true;
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
  return s;
}

// Reads one attribute of a tag at s[pos]; returns false at the tag's end.
bool readAttribute(std::string_view s, std::size_t& pos, std::string& name, std::string& value) {
  while (pos < s.size() && (isSpace(s[pos]) || s[pos] == '/')) ++pos;
  if (pos >= s.size() || s[pos] == '>') return false;
  // The first character is taken whatever it is, even "=", so each call that returns true moves
  // pos forward and the caller's loop ends.
  const std::size_t nameStart = pos++;
  while (pos < s.size() && !isSpace(s[pos]) && s[pos] != '=' && s[pos] != '>' && s[pos] != '/')
    ++pos;
  name = lowered(s.substr(nameStart, pos - nameStart));
  value.clear();
  while (pos < s.size() && isSpace(s[pos])) ++pos;
  // An attribute without "=" still counts, with an empty value.
  if (pos >= s.size() || s[pos] != '=') return true;
  ++pos;
  while (pos < s.size() && isSpace(s[pos])) ++pos;
  if (pos < s.size() && (s[pos] == '"' || s[pos] == '\'')) {
    const std::size_t close = s.find(s[pos], pos + 1);
    // Without a closing quote the value runs to the end of the input, and pos is then held at
    // s.size().
    const std::size_t end = close == std::string_view::npos ? s.size() : close;
    value = s.substr(pos + 1, end - pos - 1);
    pos = std::min(end + 1, s.size());
    return true;
  }
  // A slash does not end an unquoted value, so content=text/html is read whole.
  const std::size_t valueStart = pos;
  while (pos < s.size() && !isSpace(s[pos]) && s[pos] != '>') ++pos;
  value = s.substr(valueStart, pos - valueStart);
  return true;
}

// The charset parameter of a Content-Type value such as "text/html; charset=x".
std::string charsetFromContentType(std::string_view content) {
  const std::string low = lowered(content);
  for (std::size_t at = low.find("charset"); at != std::string::npos;
       at = low.find("charset", at + 1)) {
    std::size_t pos = at + 7;
    while (pos < low.size() && isSpace(low[pos])) ++pos;
    // The word without "=" is not the parameter, so the search goes on: "charset; charset=koi8-r"
    // gives koi8-r.
    if (pos >= low.size() || low[pos] != '=') continue;
    ++pos;
    while (pos < low.size() && isSpace(low[pos])) ++pos;
    if (pos < low.size() && (low[pos] == '"' || low[pos] == '\'')) ++pos;
    std::size_t end = pos;
    while (end < low.size() && !isSpace(low[end]) && low[end] != ';' && low[end] != '"' &&
           low[end] != '\'')
      ++end;
    return low.substr(pos, end - pos);
  }
  return {};
}

std::string charsetOfMeta(std::string_view s, std::size_t pos) {
  std::string name, value, charset, content;
  bool contentType = false;
  // Attributes come in any order, so all are read before deciding. A charset attribute beats
  // content, which counts only beside http-equiv="content-type"; of repeated attributes the last
  // one holds.
  while (readAttribute(s, pos, name, value)) {
    if (name == "charset") charset = lowered(trimmed(value));
    if (name == "content") content = value;
    if (name == "http-equiv") contentType = lowered(trimmed(value)) == "content-type";
  }
  if (!charset.empty()) return charset;
  return contentType ? charsetFromContentType(content) : std::string();
}

struct Encoding {
  enum Kind { Unknown, Utf8, Windows1252, Iconv } kind;
  std::string iconvName;
};

// Maps a label to what decodes it, following browsers: latin-1 and ASCII
// labels mean windows-1252, and a UTF-16 label in ASCII-readable markup
// cannot be true, so it means UTF-8.
Encoding encodingFor(std::string_view label) {
  static const std::pair<std::string_view, std::string_view> kAliases[] = {
      {"iso-8859-9", "WINDOWS-1254"},
      {"latin5", "WINDOWS-1254"},
      {"gb2312", "GBK"},
      {"x-gbk", "GBK"},
      {"ks_c_5601-1987", "CP949"},
      {"tis-620", "CP874"},
      {"shift_jis", "CP932"},
      {"x-sjis", "CP932"},
      {"big5", "BIG5-HKSCS"},
  };
  // Labels are compared as they are, so they must arrive in lower case, as findMetaCharset returns
  // them.
  if (label.empty()) return {Encoding::Unknown, {}};
  if (label == "utf-8" || label == "utf8" || label.substr(0, 6) == "utf-16")
    return {Encoding::Utf8, {}};
  for (std::string_view l : {"windows-1252", "cp1252", "x-cp1252", "iso-8859-1", "iso8859-1",
                             "iso_8859-1", "latin1", "l1", "us-ascii", "ascii", "cp819", "ibm819"})
    if (label == l) return {Encoding::Windows1252, {}};
  for (const auto& [alias, name] : kAliases)
    if (label == alias) return {Encoding::Iconv, std::string(name)};
  // The label comes from the page and goes to iconv_open as a name. Refusing a slash keeps out
  // iconv suffixes such as //TRANSLIT.
  const bool plain = std::all_of(label.begin(), label.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' ||
           c == ':';
  });
  if (!plain || label.size() > 40) return {Encoding::Unknown, {}};
  return {Encoding::Iconv, std::string(label)};
}

// Undefined bytes map to the C1 controls of the same value, as in browsers.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Converts with iconv, putting U+FFFD where the input cannot be converted;
// nothing when iconv does not know the charset.
std::optional<std::string> convertWithIconv(std::string_view bytes, const std::string& from) {
  iconv_t cd = iconv_open("UTF-8", from.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string out;
  char buffer[16384];
  char* in = const_cast<char*>(bytes.data());
  std::size_t inLeft = bytes.size();
  // Runs until the input is used up, then calls iconv once more without input to write what it
  // still holds. A full buffer only means another round: 20,000 ASCII bytes take one of 16,384 and
  // one of 3,616.
  for (bool flushing = false;;) {
    char* dst = buffer;
    std::size_t dstLeft = sizeof buffer;
    const std::size_t rc = flushing ? iconv(cd, nullptr, nullptr, &dst, &dstLeft)
                                    : iconv(cd, &in, &inLeft, &dst, &dstLeft);
    // errno is read at once, before another call can change it.
    const int err = rc == static_cast<std::size_t>(-1) ? errno : 0;
    // Output is kept before the error is looked at, since iconv may have converted part of the
    // input before it stopped.
    out.append(buffer, static_cast<std::size_t>(dst - buffer));
    if (err == E2BIG) continue;
    if (err == EILSEQ || err == EINVAL) {
      appendUtf8(out, kReplacementChar);
      // EINVAL means a character cut short at the end, so all the rest is dropped; after an
      // invalid sequence one byte is skipped and conversion tries again.
      const std::size_t skip = err == EINVAL ? inLeft : 1;
      in += skip;
      inLeft -= skip;
      continue;
    }
    if (flushing || err != 0) break;
    flushing = true;
  }
  iconv_close(cd);
  return out;
}

// One invalid sequence sends the whole page to windows-1252. Accented text in that encoding rarely
// passes as UTF-8: 0xE9 followed by a plain letter is already invalid.
std::string decodeUnlabelled(std::string_view bytes) {
  return isValidUtf8(bytes) ? std::string(bytes) : decodeWindows1252(bytes);
}

}  // namespace

std::string findMetaCharset(std::string_view bytes) {
  const std::string_view head = bytes.substr(0, kMetaScanBytes);
  for (std::size_t pos = head.find('<'); pos != std::string_view::npos;
       pos = head.find('<', pos + 1)) {
    if (head.substr(pos, 4) == "<!--") {
      // Markup inside comments does not count; "<!-->" is an empty comment.
      pos = head.find("-->", pos + 2);
      // A comment that does not close within the scanned bytes ends the search with no charset.
      if (pos == std::string_view::npos) break;
      continue;
    }
    if (!startsWithNoCase(head, pos, "<meta") || pos + 5 >= head.size()) continue;
    // The next character tells a meta tag from longer names such as <metadata>.
    const char after = head[pos + 5];
    if (!isSpace(after) && after != '/') continue;
    std::string charset = charsetOfMeta(head, pos + 5);
    // Meta tags that name no charset, such as a viewport, are passed over.
    if (!charset.empty()) return charset;
  }
  return {};
}

std::string decodeWindows1252(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 8);
  for (const char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x80) {
      out += ch;
    } else {
      // From 0xA0 up the byte is the code point, so 0xE9 becomes U+00E9; below that the table is
      // indexed from 0x80. Each byte has a result, so this decoder cannot fail.
      appendUtf8(out, c < 0xA0 ? kWindows1252High[c - 0x80] : char32_t{c});
    }
  }
  return out;
}

std::string pageToUtf8(std::string_view bytes) {
  // A byte order mark overrides any meta tag and is left out of the result.
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") return repairUtf8(bytes.substr(3));
  if (bytes.substr(0, 2) == "\xFF\xFE")
    return convertWithIconv(bytes.substr(2), "UTF-16LE").value_or("");
  if (bytes.substr(0, 2) == "\xFE\xFF")
    return convertWithIconv(bytes.substr(2), "UTF-16BE").value_or("");
  const Encoding enc = encodingFor(findMetaCharset(bytes));
  switch (enc.kind) {
    case Encoding::Utf8: return repairUtf8(bytes);
    case Encoding::Windows1252: return decodeWindows1252(bytes);
    case Encoding::Iconv:
      // Empty when iconv does not know the name; the page is then decoded as if it had no label.
      if (auto converted = convertWithIconv(bytes, enc.iconvName)) return *converted;
      break;
    case Encoding::Unknown: break;
  }
  return decodeUnlabelled(bytes);
}

}  // namespace htmstrip
