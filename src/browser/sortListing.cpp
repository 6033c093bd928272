#include "browser/sortListing.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/namespaces.h"

namespace mavrino::browser {

namespace {

char folded(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string_view sortName(const ListingEntry& e) {
  return e.deleted ? deletedLine.substr(0, 12) : e.name;
}

std::string_view extensionOf(std::string_view name) {
  auto dot = name.find('.');
  return dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
}

// The order of a listing, worked out once per entry rather than in every
// comparison: a rank (directories, then "." and "..", then files, these
// newest first for the date key), the first sixteen bytes of the sort name
// folded to lower case as two numbers, then the rest of it folded, and the
// name as spelt. Names compare
// without regard to case (the names were all upper case where this order
// comes from); names equal but for case still get a fixed order. A deleted
// entry sorts as the name "--------.---" and as the oldest. The entry's
// place comes last, so that the sort keeps the earlier order of equals.
class ListingOrder {
 public:
  // The entries from `from` on.
  ListingOrder(const Listing& listing, char key, std::size_t from) : listing_(listing), key_(key) {
    keys_.reserve(listing.size() - from);
    for (std::size_t i = from; i < listing.size(); ++i) add(i);
  }

  // The places of the first `count` entries in order (of all, when there
  // are no more).
  std::vector<std::uint32_t> sortedPlaces(std::size_t count) {
    const auto before = [this](const Key& a, const Key& b) {
      if (a.rank != b.rank) return a.rank < b.rank;
      if (a.prefix[0] != b.prefix[0]) return a.prefix[0] < b.prefix[0];
      if (a.prefix[1] != b.prefix[1]) return a.prefix[1] < b.prefix[1];
      if (int c = compareFoldedTails(exact(a.place), exact(b.place)); c != 0) return c < 0;
      if (int c = exact(a.place).compare(exact(b.place)); c != 0) return c < 0;
      return a.place < b.place;
    };
    count = std::min(count, keys_.size());
    if (count < keys_.size())
      std::nth_element(keys_.begin(), keys_.begin() + static_cast<std::ptrdiff_t>(count),
                       keys_.end(), before);
    std::sort(keys_.begin(), keys_.begin() + static_cast<std::ptrdiff_t>(count), before);
    std::vector<std::uint32_t> places;
    places.reserve(count);
    for (std::size_t i = 0; i < count; ++i) places.push_back(keys_[i].place);
    return places;
  }

 private:
  struct Key {
    std::int64_t rank;
    std::uint64_t prefix[2];
    std::uint32_t place;
  };
  bool isDirectory(const ListingEntry& e) const { return e.isDirectory && !e.deleted; }

  std::string_view exact(std::uint32_t place) const {
    const ListingEntry& e = listing_[place];
    if (isDirectory(e)) return e.name;
    std::string_view name = sortName(e);
    if (key_ == 'r') return name;
    if (key_ == 'e') return extensionOf(name);
    return {};
  }

  // Names whose first sixteen bytes fold alike, compared folded from there.
  static int compareFoldedTails(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = std::min<std::size_t>(16, n); i < n; ++i) {
      auto x = static_cast<unsigned char>(folded(a[i]));
      auto y = static_cast<unsigned char>(folded(b[i]));
      if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
  }

  void add(std::size_t place) {
    const ListingEntry& e = listing_[place];
    std::int64_t rank = 2'000'000'000;
    if (isDirectory(e))
      rank = isDotName(e.name) ? 1 : 0;
    else if (key_ == 'd')
      rank -= e.deleted ? 0 : e.date;
    std::string_view name = exact(static_cast<std::uint32_t>(place));
    std::uint64_t prefix[2] = {0, 0};
    for (std::size_t i = 0; i < std::min<std::size_t>(name.size(), 16); ++i) {
      auto c = static_cast<unsigned char>(folded(name[i]));
      prefix[i / 8] |= std::uint64_t{c} << (56 - 8 * (i % 8));
    }
    keys_.push_back(Key{rank, {prefix[0], prefix[1]}, static_cast<std::uint32_t>(place)});
  }

  static char folded(char c) { return mavrino::browser::folded(c); }

  const Listing& listing_;
  char key_;
  std::vector<Key> keys_;
};

}  // namespace

namespace {

bool isSortKey(std::string_view key) {
  return key == "r" || key == "e" || key == "d" || key == "0";
}

// Puts the first `count` entries from `from` on in their final places; the
// rest follow in the order they had.
std::size_t placeFirst(Listing& listing, char key, std::size_t from, std::size_t count) {
  std::vector<std::uint32_t> places = ListingOrder(listing, key, from).sortedPlaces(count);
  std::vector<bool> taken(listing.size(), false);
  Listing sorted;
  sorted.reserve(listing.size());
  for (std::size_t i = 0; i < from; ++i) sorted.push_back(std::move(listing[i]));
  for (std::uint32_t place : places) {
    sorted.push_back(std::move(listing[place]));
    taken[place] = true;
  }
  for (std::size_t i = from; i < listing.size(); ++i)
    if (!taken[i]) sorted.push_back(std::move(listing[i]));
  listing = std::move(sorted);
  return from + places.size();
}

}  // namespace

std::size_t sortListing(Listing& listing, std::string_view key, const DetailLookup& details,
                        std::size_t first) {
  if (!isSortKey(key)) return listing.size();
  char k = key[0];
  if (k == 'd') {
    for (auto& e : listing) {
      details.fill(e);
      fillDate(e);
    }
  }
  return placeFirst(listing, k, 0, first);
}

void sortListingFrom(Listing& listing, std::string_view key, std::size_t from) {
  if (!isSortKey(key) || from >= listing.size()) return;
  placeFirst(listing, key[0], from, listing.size());
}

}  // namespace mavrino::browser
