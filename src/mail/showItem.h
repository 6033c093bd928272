// A whole mail item decoded for showing: its header (condensed or full),
// its text parts in UTF-8 and one line for every other part.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/namespaces.h"
#include "mail/charsets.h"

namespace mavrino::mail {

struct ShowOptions {
  bool fullHeader = false;
  bool newsgroups = false;  // a News/Mail source: the condensed header shows Newsgroups:
  Fallback fallback;
};

enum class LineKind { Header, Text, Attachment, Notice };

struct ShownLine {
  std::string text;  // UTF-8, no line end
  LineKind kind = LineKind::Text;
  int part = 0;  // the part it comes from (1 up), 0 for header lines
  // A paragraph that exists only once decoded (quoted-printable soft line
  // breaks, base64 text, format=flowed): wrapped at word boundaries.
  bool wraps = false;
};

struct Attachment {
  int part = 0;
  std::string fileName;   // as the mail names it, decoded; may be empty
  std::string mimeType;   // "image/gif"
  std::int64_t size = 0;  // decoded bytes
};

struct ShownItem {
  std::vector<ShownLine> lines;
  std::vector<Attachment> attachments;
};

// Whether the item's header block declares MIME (MIME-Version: or a
// Content-Type: or Content-Transfer-Encoding: field).
bool hasMimeHeader(std::string_view item);

// The fallback for 8-bit header text of the item that declares no
// charset: the charset of its first text part when the item is a MIME
// message, else `fallback`. The start of a large item is enough.
Fallback headerFallback(std::string_view item, const Fallback& fallback);

// The item decoded for showing. `item` holds its bytes from its first line
// (an mbox postmark or a header field) to its end. It never fails: what
// cannot be decoded is shown as it stands, with a line that says why.
ShownItem showItem(std::string_view item, const ShowOptions& options);

// Joins the flowed lines of format=flowed text (RFC 3676). A line that
// ends in a blank goes on in the next line of the same quote depth, and
// `delsp` drops that blank. Space-stuffing is undone; "-- " stays a line.
std::string unflow(std::string_view text, bool delsp);

// The decoded bytes of part `part` (as numbered in the shown lines), for
// saving; nullopt when the item has no such part.
[[nodiscard]] std::optional<std::string> partBytes(std::string_view item, int part);

// "[Attachment 2: dingusfish.gif, image/gif, 3.2 KB  (Enter: save)]"
std::string attachmentLine(const Attachment& attachment);
// "954 B", "3.2 KB", "7.0 MB"
std::string sizeText(std::int64_t bytes);
// The file name to propose for saving: the last of its directory parts,
// without control characters; empty when nothing is left.
std::string saveName(std::string_view fileName);

}  // namespace mavrino::mail
