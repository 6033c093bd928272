#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace htmstrip {

inline constexpr char32_t kReplacementChar = 0xFFFD;

// Decodes the code point at s[i] and advances i past it. A malformed
// sequence yields U+FFFD and consumes one byte, so decoding always advances.
char32_t decodeUtf8(std::string_view s, std::size_t& i);

void appendUtf8(std::string& out, char32_t cp);

bool isValidUtf8(std::string_view s);

// Copies s with every malformed sequence replaced by U+FFFD.
std::string repairUtf8(std::string_view s);

}  // namespace htmstrip
