// A text/html part turned into text by the program's own HTML converter.
#pragma once
#include <string>
#include <string_view>

#include "core/namespaces.h"

namespace mavrino::mail {

struct HtmlText {
  bool ok = false;
  std::string text;  // UTF-8, lines ended by LF
};

// `charset` is the one the part declares, empty when it declares none;
// the page's own <meta> or its bytes then decide.
HtmlText htmlPartText(std::string_view bytes, std::string_view charset);

}  // namespace mavrino::mail
