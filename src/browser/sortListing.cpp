#include "browser/sortListing.h"

#include <algorithm>

#include "core/namespaces.h"

namespace mavrino::browser {

namespace {

char folded(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Negative, zero or positive as a sorts before, with or after b. Letters
// compare without regard to case (the names were all upper case where this
// order comes from); names equal but for case still get a fixed order.
int compareNames(std::string_view a, std::string_view b) {
  std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    auto x = static_cast<unsigned char>(folded(a[i]));
    auto y = static_cast<unsigned char>(folded(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return a.compare(b);
}

std::string_view sortName(const ListingEntry& e) {
  return e.deleted ? deletedLine.substr(0, 12) : e.name;
}

std::string_view extensionOf(std::string_view name) {
  auto dot = name.find('.');
  return dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
}

// A deleted entry has no date and sorts as the oldest.
int sortDate(const ListingEntry& e) {
  return e.deleted ? 0 : e.date;
}

bool directoryBefore(const ListingEntry& a, const ListingEntry& b) {
  bool dotA = isDotName(a.name);
  bool dotB = isDotName(b.name);
  if (dotA != dotB) return dotB;
  return compareNames(a.name, b.name) < 0;
}

bool fileBefore(const ListingEntry& a, const ListingEntry& b, char key) {
  switch (key) {
    case 'r': return compareNames(sortName(a), sortName(b)) < 0;
    case 'e': return compareNames(extensionOf(sortName(a)), extensionOf(sortName(b))) < 0;
    case 'd': return sortDate(a) > sortDate(b);
    default: return false;
  }
}

}  // namespace

void sortListing(Listing& listing, std::string_view key) {
  if (key != "r" && key != "e" && key != "d" && key != "0") return;
  char k = key[0];
  if (k == 'd') {
    for (auto& e : listing) fillDate(e);
  }
  std::stable_sort(listing.begin(), listing.end(),
                   [k](const ListingEntry& a, const ListingEntry& b) {
                     bool dirA = a.isDirectory && !a.deleted;
                     bool dirB = b.isDirectory && !b.deleted;
                     if (dirA != dirB) return dirA;
                     return dirA ? directoryBefore(a, b) : fileBefore(a, b, k);
                   });
}

}  // namespace mavrino::browser
