// Cutting an mbox file into messages while the reading pass streams it.
#pragma once
#include <cstdint>
#include <string_view>
#include <utility>

#include "core/namespaces.h"
#include "mail/charsets.h"
#include "mail/headerFields.h"

namespace mavrino::mail {

// Whether a source is an mbox file, from its first bytes (64 KB do; its
// first line alone when that is a postmark): its first line other than
// empty ones is a postmark, or it opens with lines of text (not a header
// field, no period line) that an empty line and a postmark end.
bool isMboxSource(std::string_view head);

// A message begins at a postmark line at the start of the file or after an
// empty line. A postmark without an empty line before it (the message
// above was cut short) begins one only when the line after it is a header
// field; inside a header block none does. ">From " body lines are text.
class MboxPass {
 public:
  explicit MboxPass(Fallback fallback = {}) : fallback_(std::move(fallback)) {}

  // One line without its line end; `start` is the position of its first
  // byte (from 1). True when a new message begins with this line or, late,
  // with the line before it: see itemStart() and linesInItem().
  bool feed(std::string_view line, std::int64_t start) {
    // Most lines are body text that can begin nothing: kept inline and short.
    if (!line.empty() && line.front() != 'F' && line.front() != '\r' && pendingStart_ == 0 &&
        !onlyEmpty_) {
      first_ = afterEmpty_ = false;
      if (header_.inHeader()) header_.feed(line, start);
      return false;
    }
    return feedLine(line, start);
  }
  // A line of a source whose messages begin where it says (a folder of
  // message files): `begins` says a message begins with this line, and no
  // postmark of the text begins one. True when it ends a message before it.
  bool feedGiven(std::string_view line, std::int64_t start, bool begins) {
    const bool opened = begins && !first_;
    if (opened) open(start, 1);
    first_ = false;
    if (header_.inHeader()) header_.feed(line, start);
    return opened;
  }
  // Where the message found by the last true feed() begins.
  std::int64_t itemStart() const { return itemStart_; }
  // Lines fed so far that belong to that message: 1, or 2 when its
  // postmark was only known by the line after it.
  int linesInItem() const { return linesInItem_; }
  // The index fields of the message that the new one ended (valid right
  // after feed() returned true), decoded on the first call.
  IndexFields& finishedItem();
  // Whether the source began with text before its first postmark, which
  // is then a message of its own with no fields.
  bool leadText() const { return lead_; }
  // The index fields of the message being read, for the last one at the end.
  IndexFields& currentItem() { return header_.fields(fallback_); }
  // The same undecoded: where the fields' lines stand is all a reading
  // pass keeps, and it is spared decoding them.
  const IndexFields& finishedLines() const { return finished_; }
  const IndexFields& currentLines() { return header_.lines(); }

 private:
  bool feedLine(std::string_view line, std::int64_t start);
  void open(std::int64_t start, int lines);

  Fallback fallback_;
  HeaderCollector header_;
  IndexFields finished_;
  bool finishedDecoded_ = false;
  std::int64_t itemStart_ = 1;
  std::int64_t pendingStart_ = 0;  // a postmark not after an empty line
  int linesInItem_ = 1;
  bool first_ = true;
  bool afterEmpty_ = true;
  bool onlyEmpty_ = true;  // every line fed so far was empty
  bool lead_ = false;
};

}  // namespace mavrino::mail
