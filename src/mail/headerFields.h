// The header block of one message as the reading pass meets it line by
// line: from its first line up to the first empty line.
#pragma once
#include <string>
#include <string_view>

#include "core/namespaces.h"
#include "mail/charsets.h"

namespace mavrino::mail {

// "Name: value": a name of printable ASCII without blanks or colons.
bool isFieldLine(std::string_view line);
// A folded line goes on with the field above it.
inline bool isContinuation(std::string_view line) {
  return !line.empty() && (line.front() == ' ' || line.front() == '\t');
}

// The lines an index line is made of, decoded and unfolded, in the form
// "Date: value", "From: value", "Subject: value"; empty when missing.
struct IndexFields {
  std::string dateLine, fromLine, subjectLine;
  // String by string: cheaper than moving them through a temporary.
  void swap(IndexFields& other) noexcept {
    dateLine.swap(other.dateLine);
    fromLine.swap(other.fromLine);
    subjectLine.swap(other.subjectLine);
  }
};

// Keeps the first Date:, From: and Subject: field of a header block (names
// in any case, folded lines joined). A leading postmark line is skipped.
// The strings keep their room from message to message, so a reading pass
// spends no allocation on them.
class HeaderCollector {
 public:
  void reset();
  void feed(std::string_view line) {
    // A line of another field (most of them) only ends the one above.
    if (inHeader_ && !first_ && !line.empty()) {
      char c = static_cast<char>(line.front() | 0x20);
      if (c != 'd' && c != 'f' && c != 's' && line.front() != ' ' && line.front() != '\t' &&
          line.front() != '\r') {
        current_ = nullptr;
        return;
      }
    }
    feedLine(line);
  }
  bool inHeader() const { return inHeader_; }
  // The caller has seen that the block's first line is a postmark.
  void skipPostmark() { first_ = false; }
  // The fields, decoded in place on the first call after the block.
  IndexFields& fields(const Fallback& fallback);

 private:
  void feedLine(std::string_view line);
  // A giant folded field would otherwise grow without end.
  static constexpr std::size_t maxLine = 4096;
  IndexFields lines_;  // the field lines as they stand while collecting
  // The field the next folded line goes on with; a member, not a pointer,
  // so a collector can be copied and moved.
  std::string IndexFields::*current_ = nullptr;
  bool inHeader_ = true;
  bool first_ = true;
  bool decoded_ = false;
};

}  // namespace mavrino::mail
