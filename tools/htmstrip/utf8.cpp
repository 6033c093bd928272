/*
 * Decodes, encodes, checks and repairs UTF-8. What counts as well formed is decided in
 * sequenceLength() alone, and decoding, checking and repair step through the text by its answer,
 * so they agree on which bytes are malformed. After a malformed byte they either stop or move on
 * by one byte.
 */
#include "utf8.h"

#include <cstdint>
#include <cstring>

namespace htmstrip {

namespace {

bool isContinuation(unsigned char c) {
  return (c & 0xC0) == 0x80;
}

// Length of a well-formed sequence starting at s[i], or 0 if malformed.
// Rejects overlong forms, surrogates and values above U+10FFFF.
std::size_t sequenceLength(std::string_view s, std::size_t i) {
  const auto at = [&](std::size_t k) -> unsigned char {
    // Past the end this reads 0, which is no continuation byte, so a sequence cut short by the end
    // of the text is rejected like any other malformed one.
    return i + k < s.size() ? static_cast<unsigned char>(s[i + k]) : 0;
  };
  const unsigned char c = at(0);
  if (c < 0x80) return 1;
  // Bytes 0x80 to 0xBF cannot start a sequence, 0xC0 and 0xC1 would only start overlong forms, and
  // those above 0xF4 lead past U+10FFFF.
  if (c < 0xC2 || c > 0xF4) return 0;
  const unsigned char c1 = at(1);
  if (c < 0xE0) return isContinuation(c1) ? 2 : 0;
  const bool secondOk = c == 0xE0   ? (c1 >= 0xA0 && c1 <= 0xBF)
                        : c == 0xED ? (c1 >= 0x80 && c1 <= 0x9F)
                        : c == 0xF0 ? (c1 >= 0x90 && c1 <= 0xBF)
                        : c == 0xF4 ? (c1 >= 0x80 && c1 <= 0x8F)
                                    : isContinuation(c1);
  if (!secondOk || !isContinuation(at(2))) return 0;
  if (c < 0xF0) return 3;
  return isContinuation(at(3)) ? 4 : 0;
}

}  // namespace

char32_t decodeUtf8(std::string_view s, std::size_t& i) {
  const std::size_t len = sequenceLength(s, i);
  // The caller must keep i below s.size(), since this byte is read unconditionally.
  const auto c = static_cast<unsigned char>(s[i]);
  if (len == 0) {
    ++i;
    return kReplacementChar;
  }
  if (len == 1) {
    ++i;
    return c;
  }
  // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4.
  // E2 82 AC starts with 2, then gives 0x82 and finally 0x20AC.
  char32_t cp = c & (0x7F >> len);
  for (std::size_t k = 1; k < len; ++k)
    cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  i += len;
  return cp;
}

void appendUtf8(std::string& out, char32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacementChar;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

bool isValidUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    // Skip ASCII eight bytes at a time; pages are mostly markup.
    std::uint64_t chunk;
    // The copy avoids an unaligned read, and the mask tests the top bit of each byte, so byte
    // order does not matter.
    if (s.size() - i >= 8 &&
        (std::memcpy(&chunk, s.data() + i, 8), (chunk & 0x8080808080808080ULL) == 0)) {
      i += 8;
      continue;
    }
    const std::size_t len = sequenceLength(s, i);
    if (len == 0) return false;
    i += len;
  }
  return true;
}

std::string repairUtf8(std::string_view s) {
  if (isValidUtf8(s)) return std::string(s);
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t len = sequenceLength(s, i);
    if (len == 0) {
      // One bad byte becomes three, so the result can outgrow the reserved size.
      appendUtf8(out, kReplacementChar);
      ++i;
    } else {
      out.append(s, i, len);
      i += len;
    }
  }
  return out;
}

}  // namespace htmstrip
