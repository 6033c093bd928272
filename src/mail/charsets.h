// Bytes of a known or a guessed charset turned into UTF-8. Every text the
// mail module hands out is UTF-8, so the screen needs no charset of its own.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "core/namespaces.h"

namespace mavrino::mail {

// The 8-bit charset taken for text that is not UTF-8 and declares no
// charset. An empty name stands for code page 437.
struct Fallback {
  std::string name;
};

struct FallbackChoice {
  Fallback fallback;
  std::string message;  // for the user when the name was refused; else empty
};

// The fallback from the value of MAVRINO_CHARSET (nullopt: not set).
FallbackChoice chooseFallback(std::optional<std::string_view> setting);

// Every byte through the fallback; a byte it cannot map keeps its code page
// 437 glyph. Bytes below 128 stay as they are.
std::string fallbackToUtf8(std::string_view bytes, const Fallback& fallback);
// One unit of text in UTF-8. A unit that is valid UTF-8 stays as it is;
// any other unit goes through the fallback byte by byte.
std::string unitToUtf8(std::string_view bytes, const Fallback& fallback);

enum class Conversion { Done, UnknownCharset, BadBytes };
struct Converted {
  Conversion status = Conversion::Done;
  std::string text;  // UTF-8 when Done
};
// Bytes declared to be in `charset` (any name iconv or the mail aliases know).
Converted convertToUtf8(std::string_view bytes, std::string_view charset);
// Whether iconv can convert from the charset.
bool knownCharset(std::string_view charset);
// Whether GMime knows the charset by this name, so that its decoders take
// it. knownCharset() may know more spellings.
bool gmimeKnowsCharset(std::string_view charset);
// A declared charset used as the fallback of a unit that declares none.
// The header of a MIME message, for one, takes the charset of its first
// text part. Gives `otherwise` when iconv does not know the charset.
Fallback declaredFallback(std::string_view charset, const Fallback& otherwise);

}  // namespace mavrino::mail
