// What an item keeps of its index line: where in the source the header
// lines it is made of stand. The line itself is made when it is shown, so
// a source of millions of items costs a few words per item, not a line.
#pragma once
#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "core/namespaces.h"

namespace mavrino::program {

struct ItemFields {
  // One word per field, 0 when the item has no such line. Otherwise the
  // low bits hold the position (from 1) of the line, and the bits above
  // them how many more times its form is made. Poor-format mail carries a
  // field's formatted form into a later record, which formats it again.
  std::uint64_t date = 0, sender = 0, subject = 0;

  static constexpr int positionBits = 48;
  static constexpr std::uint64_t positionMask = (std::uint64_t{1} << positionBits) - 1;
  static constexpr unsigned maxDepth = (1u << (64 - positionBits)) - 1;

  static constexpr std::uint64_t word(std::int64_t position, unsigned depth = 0) {
    return position <= 0 ? 0
                         : (static_cast<std::uint64_t>(position) & positionMask) |
                               (static_cast<std::uint64_t>(depth) << positionBits);
  }
  static constexpr std::int64_t positionOf(std::uint64_t word) {
    return static_cast<std::int64_t>(word & positionMask);
  }
  static constexpr unsigned depthOf(std::uint64_t word) {
    return static_cast<unsigned>(word >> positionBits);
  }

  // An item without a record (text after the last period line, or a file
  // without any): its index line is empty.
  static constexpr ItemFields none() {
    constexpr std::uint64_t all = std::numeric_limits<std::uint64_t>::max();
    return {all, all, all};
  }
  constexpr bool isNone() const { return date == std::numeric_limits<std::uint64_t>::max(); }
  friend constexpr bool operator==(const ItemFields&, const ItemFields&) = default;
};

// Byte positions (from 1) where the items of the source begin; entry 0 unused.
// reading/items.h turns them into any item's range of bytes.
using ItemOffsets = std::vector<std::int64_t>;

// One entry per item; entry 0 unused.
using ItemFieldsTable = std::vector<ItemFields>;

// The index lines made last, without their numbers (the numbers' width
// follows the item count). A page of the index drawn again reads nothing.
class IndexLineCache {
 public:
  const std::string* find(std::int64_t item, const ItemFields& fields) const {
    const Entry& e = entries_[slot(item)];
    return e.item == item && e.fields == fields ? &e.tail : nullptr;
  }
  void put(std::int64_t item, const ItemFields& fields, std::string tail) {
    entries_[slot(item)] = {item, fields, std::move(tail)};
  }
  void clear() { entries_ = {}; }

 private:
  struct Entry {
    std::int64_t item = 0;
    ItemFields fields;
    std::string tail;
  };
  static std::size_t slot(std::int64_t item) {
    return static_cast<std::size_t>(item) % std::tuple_size_v<decltype(entries_)>;
  }
  std::array<Entry, 128> entries_;
};

}  // namespace mavrino::program
