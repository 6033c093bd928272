/*
 * Converts the bytes of an HTML page to UTF-8 and then to plain text; a standard exception on the
 * way leaves ok false.
 */
#include "mail/htmlPart.h"

#include <exception>

#include "charset.h"
#include "core/namespaces.h"
#include "mail/charsets.h"
#include "render.h"

namespace mavrino::mail {

HtmlText htmlPartText(std::string_view bytes, std::string_view charset) {
  HtmlText result;
  try {
    std::string page;
    if (!charset.empty()) {
      Converted converted = convertToUtf8(bytes, charset);
      if (converted.status == Conversion::Done) page = std::move(converted.text);
    }
    // A failed conversion by the declared charset ends here too, as does an empty result.
    if (page.empty()) page = htmstrip::pageToUtf8(bytes);
    result.text = htmstrip::htmlToText(page);
    result.ok = true;
  } catch (const std::exception&) {
    result.ok = false;
  }
  return result;
}

}  // namespace mavrino::mail
