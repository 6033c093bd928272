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
// newest first for the date key), the sort name folded to lower case with
// its first sixteen bytes as two numbers, and the name as spelt. Names compare
// without regard to case (the names were all upper case where this order
// comes from); names equal but for case still get a fixed order. A deleted
// entry sorts as the name "--------.---" and as the oldest. The entry's
// place comes last, so that the sort keeps the earlier order of equals.
class ListingOrder {
 public:
  ListingOrder(const Listing& listing, char key) : listing_(listing), key_(key) {
    keys_.reserve(listing.size());
    spans_.reserve(listing.size());
    for (std::size_t i = 0; i < listing.size(); ++i) add(i);
  }

  std::vector<std::uint32_t> sortedPlaces() {
    std::sort(keys_.begin(), keys_.end(), [this](const Key& a, const Key& b) {
      if (a.rank != b.rank) return a.rank < b.rank;
      if (a.prefix[0] != b.prefix[0]) return a.prefix[0] < b.prefix[0];
      if (a.prefix[1] != b.prefix[1]) return a.prefix[1] < b.prefix[1];
      if (int c = folded(a).compare(folded(b)); c != 0) return c < 0;
      if (int c = exact(a.place).compare(exact(b.place)); c != 0) return c < 0;
      return a.place < b.place;
    });
    std::vector<std::uint32_t> places;
    places.reserve(keys_.size());
    for (const Key& k : keys_) places.push_back(k.place);
    return places;
  }

 private:
  struct Key {
    std::int64_t rank;
    std::uint64_t prefix[2];
    std::uint32_t place;
  };
  struct Span {
    std::size_t start;
    std::size_t size;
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

  std::string_view folded(const Key& k) const {
    const Span& s = spans_[k.place];
    return std::string_view(names_).substr(s.start, s.size);
  }

  void add(std::size_t place) {
    const ListingEntry& e = listing_[place];
    std::int64_t rank = 2'000'000'000;
    if (isDirectory(e))
      rank = isDotName(e.name) ? 1 : 0;
    else if (key_ == 'd')
      rank -= e.deleted ? 0 : e.date;
    std::string_view name = exact(static_cast<std::uint32_t>(place));
    std::size_t start = names_.size();
    std::uint64_t prefix[2] = {0, 0};
    for (std::size_t i = 0; i < name.size(); ++i) {
      char c = folded(name[i]);
      names_ += c;
      if (i < 16)
        prefix[i / 8] |= std::uint64_t{static_cast<unsigned char>(c)} << (56 - 8 * (i % 8));
    }
    spans_.push_back(Span{start, name.size()});
    keys_.push_back(Key{rank, {prefix[0], prefix[1]}, static_cast<std::uint32_t>(place)});
  }

  static char folded(char c) { return mavrino::browser::folded(c); }

  const Listing& listing_;
  char key_;
  std::vector<Key> keys_;
  std::vector<Span> spans_;
  std::string names_;  // every folded sort name, one after another
};

}  // namespace

void sortListing(Listing& listing, std::string_view key, const DetailLookup& details) {
  if (key != "r" && key != "e" && key != "d" && key != "0") return;
  char k = key[0];
  if (k == 'd') {
    for (auto& e : listing) {
      details.fill(e);
      fillDate(e);
    }
  }
  std::vector<std::uint32_t> places = ListingOrder(listing, k).sortedPlaces();
  Listing sorted;
  sorted.reserve(listing.size());
  for (std::uint32_t place : places) sorted.push_back(std::move(listing[place]));
  listing = std::move(sorted);
}

}  // namespace mavrino::browser
