// The browser's listing: one entry per directory entry, each keeping its
// full host name; the 26-column line of an entry is made only to be shown.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/namespaces.h"
#include "platform/HostFs.h"

namespace mavrino::browser {

struct ListingEntry {
  std::string name;  // full host name, no directory
  bool isDirectory = false;
  bool deleted = false;  // removed by the delete command, shown as a dashed line
  // Size and time are looked up only for entries shown and for the date
  // sort (a large directory would wait on a stat of every file), so drawing
  // may fill them in: until then `detailsKnown` is false.
  mutable std::int64_t size = 0;
  mutable std::int64_t modified = 0;  // seconds since the epoch
  // The local modification date as yyyymmdd, 0 until it is needed: the
  // conversion is dear enough to do only for shown entries and the date sort.
  // A cache of `modified`, so drawing may fill it in.
  mutable int date = 0;
  mutable bool detailsKnown = true;
};

using Listing = std::vector<ListingEntry>;

// Where the entries of a listing are looked up: the file services and the
// listed directory's host path. An empty lookup finds nothing.
struct DetailLookup {
  const HostFs* fs = nullptr;
  std::string hostDir;
  // Fills in size and time of an entry listed without them, once. An entry
  // gone since the listing keeps size and time 0.
  void fill(const ListingEntry& entry) const;
};

inline constexpr std::string_view deletedLine = "--------.---        ------";
inline constexpr int lineWidth = 26;

// The entries of a DOS directory in the order the system gives them, with
// their types but not yet their sizes and times (`DetailLookup::fill`);
// nothing when the directory cannot be read.
[[nodiscard]] std::optional<Listing> readListing(const HostFs& fs, std::string_view driveDir);
// The lookup for the entries of a listing of that directory.
DetailLookup detailLookup(const HostFs& fs, std::string_view driveDir);

// The local date (yyyymmdd) of a modification time.
int localDate(std::int64_t seconds);
int dateOf(const ListingEntry& entry);
// Keeps the date of a file in its entry once it was needed.
inline void fillDate(const ListingEntry& entry) {
  if (!entry.isDirectory && entry.date == 0) entry.date = localDate(entry.modified);
}

// Bytes up to 999999, else whole kilobytes and "k" (larger units past six characters).
std::string sizeText(std::int64_t size);
// DDMMYY.
std::string dateText(int date);
// The name in at most 12 columns: a wider one as its first 11 and "~".
std::string shownName(std::string_view name);
// The entry's line: name, size text ending in column 19, date in columns 21 to 26.
std::string entryLine(const ListingEntry& entry);
// "." and ".." (hidden names never reach the listing).
inline bool isDotName(std::string_view name) {
  return !name.empty() && name[0] == '.';
}

}  // namespace mavrino::browser
