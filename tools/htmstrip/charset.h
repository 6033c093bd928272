#pragma once

#include <string>
#include <string_view>

namespace htmstrip {

// Converts the raw bytes of a page to UTF-8. The encoding comes from a byte
// order mark, else from a <meta> charset near the start of the page, else
// the bytes are taken as UTF-8 when valid and as windows-1252 otherwise.
std::string pageToUtf8(std::string_view bytes);

// The charset named by a <meta charset> or <meta http-equiv=Content-Type>
// tag in the first 8 KB, lowercased; empty when there is none.
std::string findMetaCharset(std::string_view bytes);

std::string decodeWindows1252(std::string_view bytes);

}  // namespace htmstrip
