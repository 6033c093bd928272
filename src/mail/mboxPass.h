// Cutting an mbox file into messages while the reading pass streams it.
#pragma once
#include <cstdint>
#include <string_view>
#include <utility>

#include "core/namespaces.h"
#include "mail/charsets.h"
#include "mail/headerFields.h"

namespace mavrino::mail {

// Whether a source is an mbox file, told from its first bytes: 64 KB are
// enough, and the first line alone when that line is a postmark. It is one
// when its first line that is not empty is a postmark, or when it opens
// with lines of text (no header field, no period line) that end at an
// empty line followed by a postmark.
bool isMboxSource(std::string_view head);

// A message begins at a postmark line at the start of the file or after an
// empty line. A postmark without an empty line before it (the message
// above was cut short) begins one only when the line after it is a header
// field; inside a header block none does. ">From " body lines are text.
class MboxPass {
 public:
  explicit MboxPass(Fallback fallback = {}) : fallback_(std::move(fallback)) {}

  // Takes one line without its line end; `start` is the position of its
  // first byte (from 1). Returns true when a new message begins with this
  // line, or with the line before it when only this line told (see
  // itemStart() and linesInItem()).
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
  // Takes a line of a source that says itself where its messages begin (a
  // folder of message files). `begins` is true when a message begins with
  // this line; a postmark in the text begins none. Returns true when the
  // line ends the message before it.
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
  // The index fields of the message that the new one ended. They are valid
  // right after feed() returned true, and decoded on the first call.
  IndexFields& finishedItem();
  // Whether the source began with text before its first postmark, which
  // is then a message of its own with no fields.
  bool leadText() const { return lead_; }
  // The index fields of the message being read, for the last one at the end.
  IndexFields& currentItem() { return header_.fields(fallback_); }
  // The same fields not decoded. A reading pass keeps only where their
  // lines stand, so it need not decode them.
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
