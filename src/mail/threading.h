// Conversations: messages put under the messages they answer, by their
// Message-ID and References (or In-Reply-To), with missing parents kept as
// gaps, and replies without any reference gathered under their subject.
#pragma once
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "core/namespaces.h"

namespace mavrino::mail {

// A date that is missing or cannot be read: such messages come last.
inline constexpr std::int64_t noDate = std::numeric_limits<std::int64_t>::max();

// What threading needs of each message, message k at index k (from 0).
// An id of 0 stands for none.
struct ThreadFields {
  std::vector<std::uint64_t> ids;
  std::vector<std::int64_t> dates;
  // The subject's hash without its "Re:"/"Fwd:" prefixes, 0 for none, and
  // whether such a prefix was there.
  std::vector<std::uint64_t> subjects;
  std::vector<std::uint8_t> replies;
  // The references of message k, oldest first (the parent last), are
  // refs[refEnd[k - 1]] up to refs[refEnd[k]].
  std::vector<std::int64_t> refEnd;
  std::vector<std::uint64_t> refs;

  std::size_t size() const { return ids.size(); }
  void resize(std::size_t n) {
    ids.assign(n, 0);
    dates.assign(n, noDate);
    subjects.assign(n, 0);
    replies.assign(n, 0);
    refEnd.assign(n, 0);
  }
};

// How a row of the thread view is drawn: its depth, whether it is the last
// of its siblings, whether its subject repeats its parent's, and for each
// level above it whether the line of that level goes on below.
struct ThreadShape {
  static constexpr unsigned depthBits = 8, maxDepth = 255;
  static constexpr std::uint32_t lastBit = 1u << 8, repeatBit = 1u << 9;
  static constexpr unsigned levelShift = 10, levels = 22;
  static unsigned depthOf(std::uint32_t shape) { return shape & maxDepth; }
  static bool isLast(std::uint32_t shape) { return (shape & lastBit) != 0; }
  static bool repeatsSubject(std::uint32_t shape) { return (shape & repeatBit) != 0; }
  // Whether the line of level `level` (1 to depth - 1) goes on below this row.
  static bool goesOn(std::uint32_t shape, unsigned level) {
    return level <= levels && (shape >> (levelShift + level - 1) & 1u) != 0;
  }
};

struct ThreadRow {
  std::int64_t message = 0;  // index into the fields
  std::uint32_t shape = 0;
};

// Every message once, threads in the order of their first message's date,
// each thread's replies by date under their parents (missing dates last,
// then in the order of the fields).
std::vector<ThreadRow> threadMessages(const ThreadFields& fields);

// The tree drawn before a row's subject: "│ " or blanks for each level
// above, then "├─>" or "└─>"; nothing for the first message of a thread.
std::string treePrefix(std::uint32_t shape);

// A subject or a sender as the sorts and the threads compare it: blanks
// joined, ASCII case folded, "Re:", "Re[2]:", "Fwd:", "Fw:" at its front
// taken off (`hadPrefix` says whether there were any).
std::string compareForm(std::string_view text, bool* hadPrefix = nullptr);

// A hash that is never 0 (0 stands for none).
std::uint64_t textHash(std::string_view text);

// textHash(compareForm(text)) without the string between, 0 when that
// form is empty.
std::uint64_t compareHash(std::string_view text, bool* hadPrefix = nullptr);

}  // namespace mavrino::mail
