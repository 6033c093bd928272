// libFuzzer target: any bytes as an mbox stream and as one mail item. The
// shown lines must be valid UTF-8 without line ends, attachments must be
// readable, and nothing may crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/namespaces.h"
#include "core/text.h"
#include "mail/encodedWords.h"
#include "mail/mboxPass.h"
#include "mail/postmark.h"
#include "mail/showItem.h"

using namespace mavrino;
using namespace mavrino::core;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  mail::MboxPass pass;
  for (std::size_t at = 0; at < bytes.size();) {
    std::size_t end = bytes.find('\n', at);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view line = bytes.substr(at, end - at);
    (void)mail::isPostmark(line);
    if (pass.feed(line, static_cast<std::int64_t>(at) + 1) &&
        (pass.itemStart() < 1 || pass.itemStart() > static_cast<std::int64_t>(at) + 1))
      std::abort();
    at = end + 1;
  }
  (void)pass.currentItem();
  if (!isValidUtf8(mail::decodeHeaderText(bytes.substr(0, 512), {}))) std::abort();
  for (bool full : {false, true}) {
    mail::ShowOptions options;
    options.fullHeader = full;
    mail::ShownItem shown = mail::showItem(bytes, options);
    for (const mail::ShownLine& line : shown.lines)
      if (!isValidUtf8(line.text) || line.text.find_first_of("\r\n") != std::string::npos)
        std::abort();
    for (const mail::Attachment& a : shown.attachments)
      if (!mail::partBytes(bytes, a.part)) std::abort();
  }
  return 0;
}
