// The header block of one message as the reading pass meets it line by
// line: from its first line up to the first empty line.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "core/namespaces.h"
#include "mail/charsets.h"

namespace mavrino::mail {

// "Name: value": a name of printable ASCII without blanks or colons.
bool isFieldLine(std::string_view line);
// Whether `name` (a header name or another ASCII word), in any case, is
// `lower`, which is given in lower case. It copies nothing, as a general
// case fold would.
bool sameName(std::string_view name, std::string_view lower);
// A folded line goes on with the field above it.
inline bool isContinuation(std::string_view line) {
  return !line.empty() && (line.front() == ' ' || line.front() == '\t');
}

// The most bytes a field keeps with its folds. Without a cap, a giant
// folded field would grow without end.
constexpr std::size_t maxFieldLine = 4096;
// A folded line joined to the field above it, the whole within maxFieldLine.
void appendFold(std::string& field, std::string_view line);
// Turns a kept field line (its first line cut to maxFieldLine, with its
// folds joined) into its shown form "Name: value", unfolded and decoded.
void finishFieldLine(std::string& line, std::string_view name, const Fallback& fallback);

// The lines an index line is made of, decoded and unfolded, in the form
// "Date: value", "From: value", "Subject: value"; empty when missing. The
// positions (from 1) are those of their first lines, 0 when missing: the
// index line is made again from there when it is shown.
struct IndexFields {
  std::string dateLine, fromLine, subjectLine;
  std::int64_t dateAt = 0, fromAt = 0, subjectAt = 0;
  // String by string: cheaper than moving them through a temporary.
  void swap(IndexFields& other) noexcept {
    dateLine.swap(other.dateLine);
    fromLine.swap(other.fromLine);
    subjectLine.swap(other.subjectLine);
    std::swap(dateAt, other.dateAt);
    std::swap(fromAt, other.fromAt);
    std::swap(subjectAt, other.subjectAt);
  }
};

// Keeps the first Date:, From: and Subject: field of a header block (names
// in any case, folded lines joined). A leading postmark line is skipped.
// The strings keep their room from message to message, so a reading pass
// spends no allocation on them.
class HeaderCollector {
 public:
  void reset();
  // `start` is the line's position (from 1).
  void feed(std::string_view line, std::int64_t start) {
    // A line of another field (most of them) only ends the one above.
    if (inHeader_ && !first_ && !line.empty()) {
      char c = static_cast<char>(line.front() | 0x20);
      if (c != 'd' && c != 'f' && c != 's' && line.front() != ' ' && line.front() != '\t' &&
          line.front() != '\r') {
        current_ = nullptr;
        return;
      }
    }
    feedLine(line, start);
  }
  bool inHeader() const { return inHeader_; }
  // The caller has seen that the block's first line is a postmark.
  void skipPostmark() { first_ = false; }
  // The fields, decoded in place on the first call after the block.
  IndexFields& fields(const Fallback& fallback);
  // The fields as they stand; they are decoded only if fields() was
  // called. A reading pass keeps nothing of them but their positions.
  IndexFields& lines() { return lines_; }
  bool decoded() const { return decoded_; }

 private:
  void feedLine(std::string_view line, std::int64_t start);
  IndexFields lines_;  // the field lines as they stand while collecting
  // The field the next folded line goes on with; a member, not a pointer,
  // so a collector can be copied and moved.
  std::string IndexFields::*current_ = nullptr;
  bool inHeader_ = true;
  bool first_ = true;
  bool decoded_ = false;
};

}  // namespace mavrino::mail
