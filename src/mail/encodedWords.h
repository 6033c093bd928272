// Header text as it is shown: folds joined, RFC 2047 encoded words decoded.
#pragma once
#include <string>
#include <string_view>

#include "core/namespaces.h"
#include "mail/charsets.h"

namespace mavrino::mail {

// Line breaks with the blanks after them, and TABs, become one blank;
// blanks at both ends go.
std::string unfoldHeader(std::string_view raw);

// The bytes base64 text holds (characters it does not use are skipped).
std::string base64Decoded(std::string_view text);

// A header value in UTF-8. Its raw bytes are taken as one unit (as UTF-8
// when they are valid, else through the fallback); then its encoded words
// ("=?charset?B|Q?text?=") are decoded, adjacent ones joined. A word that
// is malformed, or names a charset iconv does not know, stays as it
// stands. Line breaks inside the words become blanks.
std::string decodeHeaderText(std::string_view raw, const Fallback& fallback);

}  // namespace mavrino::mail
