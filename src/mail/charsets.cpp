#include "mail/charsets.h"

#include <iconv.h>

#include <cerrno>
#include <memory>
#include <unordered_map>

#include "core/namespaces.h"
#include "core/text.h"
#include "mail/gmimeCalls.h"

namespace mavrino::mail {

namespace {

class Iconv {
 public:
  explicit Iconv(const std::string& from) : cd_(iconv_open("UTF-8", from.c_str())) {}
  ~Iconv() {
    if (ok()) iconv_close(cd_);
  }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t get() const { return cd_; }

 private:
  iconv_t cd_;
};

// The name iconv knows for a charset a mail declares ("latin1", "x-sjis").
// GMime adds each name it maps to a table of its own and takes no lock for
// it. Index lines are made on several threads, so the call is locked here.
std::string gmimeName(const std::string& name) {
  initGmime();
  static std::mutex table;
  std::lock_guard lock(table);
  const char* mapped = g_mime_charset_iconv_name(name.c_str());
  return mapped != nullptr ? std::string(mapped) : name;
}

bool iconvKnows(const std::string& name) {
  iconv_t cd = iconv_open("UTF-8", name.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  iconv_close(cd);
  return true;
}

// The ISO 8859 part of each Latin alphabet: "latin-5" is ISO-8859-9.
std::string latinName(std::string_view lower) {
  static constexpr int parts[] = {0, 1, 2, 3, 4, 9, 10, 13, 14, 15, 16};
  if (!lower.starts_with("latin")) return {};
  lower.remove_prefix(5);
  if (!lower.empty() && (lower.front() == '-' || lower.front() == '_' || lower.front() == ' '))
    lower.remove_prefix(1);
  int n = 0;
  for (char c : lower) {
    if (c < '0' || c > '9' || n > 10) return {};
    n = n * 10 + (c - '0');
  }
  if (lower.empty() || n < 1 || n > 10) return {};
  return "ISO-8859-" + std::to_string(parts[n]);
}

// The name iconv knows for a charset a mail declares: GMime's canonical
// name and aliases first ("utf8", "ks_c_5601-1987"), then the spellings
// mail programs use that neither knows ("latin-1", "x-gbk", "x-sjis").
std::string iconvName(std::string_view charset) {
  std::string name = gmimeName(std::string(charset));
  if (iconvKnows(name)) return name;
  std::string lower = toLowerAscii(trimBlanks(std::string(charset)));
  if (std::string latin = latinName(lower); !latin.empty()) return latin;
  if (lower.starts_with("x-") && lower.size() > 2) {
    std::string plain = gmimeName(lower.substr(2));
    if (iconvKnows(plain)) return plain;
  }
  return name;
}

void appendCp437(std::string& out, unsigned char byte) {
  if (byte < 0x80) {
    out.push_back(static_cast<char>(byte));
  } else {
    appendUtf8(out, cp437Glyph(byte));
  }
}

// Runs the conversion. Each byte iconv refuses is handed to `refused`, and
// the conversion goes on after that byte; `refused` returns false to stop.
template <typename Refused>
bool convert(iconv_t cd, std::string_view bytes, std::string& out, Refused refused) {
  out.clear();
  out.reserve(bytes.size() + bytes.size() / 2 + 16);
  char* in = const_cast<char*>(bytes.data());
  std::size_t inLeft = bytes.size();
  char buffer[16384];
  while (inLeft > 0) {
    char* o = buffer;
    std::size_t oLeft = sizeof buffer;
    std::size_t r = iconv(cd, &in, &inLeft, &o, &oLeft);
    int err = errno;
    out.append(buffer, static_cast<std::size_t>(o - buffer));
    if (r != static_cast<std::size_t>(-1)) break;
    if (err == E2BIG) continue;
    if (err != EILSEQ && err != EINVAL) return false;
    if (!refused(out, static_cast<unsigned char>(*in))) return false;
    ++in;
    --inLeft;
  }
  // A stateful charset (ISO-2022-JP) may still owe its return to the start state.
  for (;;) {
    char* o = buffer;
    std::size_t oLeft = sizeof buffer;
    std::size_t r = iconv(cd, nullptr, nullptr, &o, &oLeft);
    int err = errno;
    out.append(buffer, static_cast<std::size_t>(o - buffer));
    if (r == static_cast<std::size_t>(-1) && err == E2BIG) continue;
    return true;
  }
}

}  // namespace

FallbackChoice chooseFallback(std::optional<std::string_view> setting) {
  FallbackChoice choice;
  if (!setting || setting->empty()) return choice;
  std::string name(*setting);
  if (Iconv(name).ok()) {
    choice.fallback.name = name;
  } else {
    choice.message = "MAVRINO_CHARSET: unknown charset " + name + ", code page 437 is used";
  }
  return choice;
}

std::string fallbackToUtf8(std::string_view bytes, const Fallback& fallback) {
  std::string out;
  if (!fallback.name.empty()) {
    // One converter per thread and name: a reading pass may convert the
    // fields of every message.
    thread_local std::string cachedName;
    thread_local std::unique_ptr<Iconv> cached;
    if (!cached || cachedName != fallback.name) {
      cached = std::make_unique<Iconv>(fallback.name);
      cachedName = fallback.name;
    }
    Iconv& cd = *cached;
    if (cd.ok()) iconv(cd.get(), nullptr, nullptr, nullptr, nullptr);  // back to the start state
    const bool whole =
        cd.ok() && convert(cd.get(), bytes, out, [](std::string& o, unsigned char b) {
          appendCp437(o, b);
          return true;
        });
    if (whole && isValidUtf8(out)) return out;
    out.clear();
    // iconv reads UTF-8 more loosely than Unicode allows (it takes a lead
    // byte such as F5 for a code point past U+10FFFF and writes it out
    // again): then each character that is valid stays, and every other
    // byte is shown as code page 437 shows it.
    if (whole) {
      for (std::size_t i = 0; i < bytes.size();) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        const std::size_t n = utf8SequenceLength(b);
        if (b >= 0x80 && i + n <= bytes.size() && isValidUtf8(bytes.substr(i, n))) {
          out.append(bytes.substr(i, n));
          i += n;
        } else {
          appendCp437(out, b);
          ++i;
        }
      }
      return out;
    }
  }
  out.reserve(bytes.size() + bytes.size() / 2);
  for (unsigned char b : bytes) appendCp437(out, b);
  return out;
}

std::string unitToUtf8(std::string_view bytes, const Fallback& fallback) {
  if (isValidUtf8(bytes)) return std::string(bytes);
  return fallbackToUtf8(bytes, fallback);
}

namespace {

// An open converter from a declared charset, or null when iconv does not
// know the charset. Each thread keeps the converters it opened: every
// encoded word and every part asks for one, and opening one costs more
// than the conversion (it takes a lock that all threads share). The cache
// holds at most 64; a file that names ever new charsets only empties it.
Iconv* converterFrom(std::string_view charset) {
  thread_local std::unordered_map<std::string, std::unique_ptr<Iconv>> open;
  std::string key(charset);
  auto found = open.find(key);
  if (found == open.end()) {
    if (open.size() >= 64) open.clear();
    auto cd = std::make_unique<Iconv>(iconvName(charset));
    if (!cd->ok()) cd.reset();
    found = open.emplace(std::move(key), std::move(cd)).first;
  }
  Iconv* cd = found->second.get();
  if (cd != nullptr) iconv(cd->get(), nullptr, nullptr, nullptr, nullptr);  // the start state
  return cd;
}

// What `find` says of a charset name. Each thread keeps the answers, as it
// keeps the converters; a file that names ever new charsets only empties
// the cache.
template <typename Find>
bool remembered(std::unordered_map<std::string, bool>& memory, std::string_view charset,
                Find find) {
  auto [entry, added] = memory.try_emplace(std::string(charset), false);
  if (added) {
    if (memory.size() >= 256) {
      memory.clear();
      entry = memory.try_emplace(std::string(charset), false).first;
    }
    entry->second = find();
  }
  return entry->second;
}

}  // namespace

bool knownCharset(std::string_view charset) {
  return converterFrom(charset) != nullptr;
}

bool gmimeKnowsCharset(std::string_view charset) {
  thread_local std::unordered_map<std::string, bool> known;
  return remembered(known, charset, [&] { return iconvKnows(gmimeName(std::string(charset))); });
}

Fallback declaredFallback(std::string_view charset, const Fallback& otherwise) {
  if (charset.empty() || !knownCharset(charset)) return otherwise;
  return {iconvName(charset)};
}

Converted convertToUtf8(std::string_view bytes, std::string_view charset) {
  Converted result;
  thread_local std::unordered_map<std::string, bool> utf8Names;
  const bool utf8 = remembered(utf8Names, charset, [&] {
    std::string name = iconvName(charset);
    return equalsIgnoreCase(name, "utf-8") || equalsIgnoreCase(name, "utf8");
  });
  if (utf8) {
    result.status = isValidUtf8(bytes) ? Conversion::Done : Conversion::BadBytes;
    if (result.status == Conversion::Done) result.text.assign(bytes);
    return result;
  }
  Iconv* cd = converterFrom(charset);
  if (cd == nullptr) {
    result.status = Conversion::UnknownCharset;
    return result;
  }
  bool whole =
      convert(cd->get(), bytes, result.text, [](std::string&, unsigned char) { return false; });
  // iconv may pass a sequence past U+10FFFF through: that is no text either.
  if (!whole || !isValidUtf8(result.text)) {
    result.status = Conversion::BadBytes;
    result.text.clear();
  }
  return result;
}

}  // namespace mavrino::mail
