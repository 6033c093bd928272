/*
 * Tells mbox text from other files, and splits an mbox into messages line by line while collecting
 * their header fields. A postmark after an empty line opens a message at once; one right under
 * body text waits until the next line proves to be a header field. Opening a message moves the
 * previous one's fields to finished_, where they are decoded only when asked for.
 */
#include "mail/mboxPass.h"

#include "core/namespaces.h"
#include "mail/headerFields.h"
#include "mail/postmark.h"

namespace mavrino::mail {

bool isMboxSource(std::string_view head) {
  // The start counts as following an empty line, so a postmark on the very first line is enough.
  bool afterEmpty = true, first = true;
  for (std::size_t at = 0; at < head.size();) {
    std::size_t end = head.find('\n', at);
    if (end == std::string_view::npos) end = head.size();
    std::string_view line = head.substr(at, end - at);
    if (line.ends_with('\r')) line.remove_suffix(1);
    at = end + 1;
    if (line.empty()) {
      afterEmpty = true;
      continue;
    }
    if (afterEmpty && line.starts_with("From ") && isPostmark(line)) return true;
    // A header or a period line: a mail or news file of another kind.
    if (first && isFieldLine(line)) return false;
    if (line == ".") return false;
    first = afterEmpty = false;
  }
  return false;
}

void MboxPass::open(std::int64_t start, int lines) {
  // This is read before reset() clears it, and goes with the strings so that decoded text is not
  // decoded again.
  finishedDecoded_ = header_.decoded();
  finished_.swap(header_.lines());  // both keep their room
  header_.reset();
  itemStart_ = start;
  linesInItem_ = lines;
}

IndexFields& MboxPass::finishedItem() {
  if (!finishedDecoded_) {
    finishFieldLine(finished_.dateLine, "Date", fallback_);
    finishFieldLine(finished_.fromLine, "From", fallback_);
    finishFieldLine(finished_.subjectLine, "Subject", fallback_);
    finishedDecoded_ = true;
  }
  return finished_;
}

bool MboxPass::feedLine(std::string_view line, std::int64_t start) {
  if (line.ends_with('\r')) line.remove_suffix(1);
  if (onlyEmpty_) {
    // Empty lines before the first postmark belong to the first message;
    // other text there is a message of its own.
    if (line.empty()) {
      // The line is not fed to header_, because an empty line would end its block.
      first_ = false;
      afterEmpty_ = true;
      return false;
    }
    onlyEmpty_ = false;
    if (line.starts_with("From ") && isPostmark(line)) {
      first_ = afterEmpty_ = false;
      header_.skipPostmark();
      return false;
    }
    lead_ = true;
  }
  bool opened = false;
  if (pendingStart_ != 0) {
    if (isFieldLine(line)) {
      // With a postmark held at 500 and a field line at 540, the message starts at 500 with two
      // lines, and true is returned for the line at 540.
      open(pendingStart_, 2);
      opened = true;
    }
    pendingStart_ = 0;
  }
  if (!opened && !first_ && line.starts_with("From ") && isPostmark(line)) {
    if (afterEmpty_) {
      open(start, 1);
      opened = true;
    } else if (!header_.inHeader()) {
      pendingStart_ = start;
    }
  }
  first_ = false;
  afterEmpty_ = line.empty();
  if (opened && linesInItem_ == 1) {
    header_.skipPostmark();
  } else if (header_.inHeader()) {
    header_.feed(line, start);
  }
  return opened;
}

}  // namespace mavrino::mail
