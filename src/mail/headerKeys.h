// The header fields the index's views order items by: the Message-ID and
// the references that thread them, the date, the sender and the subject.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/namespaces.h"

namespace mavrino::mail {

struct HeaderKeys {
  std::uint64_t id = 0;  // hash of the Message-ID, 0 for none
  // Hashes of the references, oldest first; the In-Reply-To id when there
  // is no References field. At most the last `maxReferences`.
  std::vector<std::uint64_t> refs;
  std::int64_t date = 0;      // seconds since 1970, or noDate
  std::string from, subject;  // raw values, folds joined
  // The header ended within the bytes read (an empty line or the end).
  bool whole = false;
  void clear();

  // The raw values of the other fields read, kept here so their room
  // serves one header after another.
  std::string idText, referencesText, inReplyToText, dateText;
};

enum HeaderWant : unsigned { wantThread = 1, wantDate = 2, wantFrom = 4, wantSubject = 8 };

// Only the parent and the few before it matter for a thread; a References
// field of thousands of ids keeps its last ones.
inline constexpr std::size_t maxReferences = 32;
// The bytes of an item read for its header first, and the most read when
// the header goes on past them (a References field of thousands of ids).
inline constexpr std::size_t headerBytes = 64 * 1024, longHeaderBytes = 4 * 1024 * 1024;

// The fields asked for from the header at the start of `item`: lines
// before the first field (an mbox postmark) are passed over, the header
// ends at its first empty line.
void readHeaderKeys(std::string_view item, unsigned want, HeaderKeys& out);

// A Date: value as seconds since 1970; noDate when it cannot be read.
std::int64_t parseDate(std::string_view value);

// The hashes of the <...> ids of a field value, in order.
void idsOf(std::string_view value, std::vector<std::uint64_t>& out);

}  // namespace mavrino::mail
