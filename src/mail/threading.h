// Conversations: messages put under the messages they answer, by their
// Message-ID and References (or In-Reply-To), with missing parents kept as
// gaps, and replies without any reference gathered under their subject.
#pragma once
#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/namespaces.h"
#include "platform/quietThread.h"

namespace mavrino::mail {

// A date that is missing or cannot be read: such messages come last.
inline constexpr std::int64_t noDate = std::numeric_limits<std::int64_t>::max();

// An allocator whose vectors leave the numbers they grow by unset: a large
// table that is filled on all cores is not first cleared on one.
template <typename T>
struct LeftUnset : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = LeftUnset<U>;
  };
  LeftUnset() = default;
  template <typename U>
  LeftUnset(const LeftUnset<U>&) noexcept {}
  template <typename U>
  void construct(U* at) noexcept {
    ::new (static_cast<void*>(at)) U;
  }
  template <typename U, typename... Args>
  void construct(U* at, Args&&... args) {
    ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
  }
};
template <typename T>
using Numbers = std::vector<T, LeftUnset<T>>;

// What threading needs of each message, message k at index k (from 0).
// An id of 0 stands for none.
struct ThreadFields {
  Numbers<std::uint64_t> ids;
  Numbers<std::int64_t> dates;
  // The subject's hash without its "Re:"/"Fwd:" prefixes, 0 for none, and
  // whether such a prefix was there.
  Numbers<std::uint64_t> subjects;
  Numbers<std::uint8_t> replies;
  // The references of message k, oldest first (the parent last), are
  // refs[refEnd[k - 1]] up to refs[refEnd[k]].
  Numbers<std::int64_t> refEnd;
  Numbers<std::uint64_t> refs;

  std::size_t size() const { return ids.size(); }
  // Room for n messages without any fields.
  void resize(std::size_t n) {
    ids.assign(n, 0);
    dates.assign(n, noDate);
    subjects.assign(n, 0);
    replies.assign(n, 0);
    refEnd.assign(n, 0);
  }
  // Room for n messages whose every field is then set (refs aside).
  void leaveUnset(std::size_t n) {
    ids.resize(n);
    dates.resize(n);
    subjects.resize(n);
    replies.resize(n);
    refEnd.resize(n);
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

// Sorts `v` in `threads` parts, each on a thread of its own, then merges
// the parts two by two.
template <typename T>
void sortOnCores(std::vector<T>& v, int threads) {
  const auto count = static_cast<std::size_t>(std::max(threads, 1));
  auto at = [&](std::size_t part) {
    return v.begin() + static_cast<std::ptrdiff_t>(v.size() * part / count);
  };
  platform::runJobs(static_cast<int>(count), count > 1, [&](int p) {
    std::sort(at(static_cast<std::size_t>(p)), at(static_cast<std::size_t>(p) + 1));
  });
  for (std::size_t width = 1; width < count; width *= 2) {
    const std::size_t pairs = (count + 2 * width - 1) / (2 * width);
    platform::runJobs(static_cast<int>(pairs), pairs > 1, [&](int p) {
      const std::size_t begin = static_cast<std::size_t>(p) * 2 * width;
      std::inplace_merge(at(begin), at(std::min(begin + width, count)),
                         at(std::min(begin + 2 * width, count)));
    });
  }
}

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
