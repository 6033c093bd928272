/*
 * Reads a directory into entries and formats an entry as its fixed-width line. Sizes and times may
 * come later through `DetailLookup::fill`, so a caller fills an entry before `entryLine`, which
 * formats whatever the fields hold then.
 */
#include "browser/Listing.h"

#include <ctime>

#include "core/namespaces.h"
#include "core/text.h"

namespace mavrino::browser {

namespace {

std::string twoDigits(int n) {
  // Keeps the last two digits, so `dateText` can pass a whole year: 2024 gives "24".
  n %= 100;
  return std::string(1, static_cast<char>('0' + n / 10)) + static_cast<char>('0' + n % 10);
}

}  // namespace

std::optional<Listing> readListing(const HostFs& fs, std::string_view driveDir) {
  auto found = fs.listDirectory(driveDir, ListDetails::TypeOnly);
  if (!found) return std::nullopt;
  Listing listing;
  listing.reserve(found->size());
  for (auto& e : *found) {
    listing.push_back(ListingEntry{std::move(e.name), e.isDirectory, false, e.size, e.modified, 0,
                                   e.detailsKnown});
  }
  return listing;
}

DetailLookup detailLookup(const HostFs& fs, std::string_view driveDir) {
  auto host = fs.hostPath(driveDir);
  return host ? DetailLookup{&fs, std::move(*host)} : DetailLookup{};
}

void DetailLookup::fill(const ListingEntry& entry) const {
  if (entry.detailsKnown) return;
  // Set before the lookup, so an entry whose lookup fails is not asked for again at each drawing.
  entry.detailsKnown = true;
  if (fs == nullptr) return;
  if (auto d = fs->entryDetails(hostDir, entry.name)) {
    entry.size = d->size;
    entry.modified = d->modified;
  }
}

int localDate(std::int64_t seconds) {
  std::time_t t = static_cast<std::time_t>(seconds);
  const std::tm* tm = std::localtime(&t);
  if (tm == nullptr) return 0;
  // `tm_year` counts from 1900 and `tm_mon` from 0: 7 March 2024 is 124, 2, 7 and gives 20240307.
  return (tm->tm_year + 1900) * 10000 + (tm->tm_mon + 1) * 100 + tm->tm_mday;
}

int dateOf(const ListingEntry& entry) {
  return entry.date != 0 ? entry.date : localDate(entry.modified);
}

std::string sizeText(std::int64_t size) {
  if (size <= 999999) return std::to_string(size);
  // Past six characters the next unit keeps a blank between a 12-column name and the size.
  static constexpr const char* units[] = {"k", "M", "G", "T"};
  // Divisions drop the remainder: 1000000 gives "976k"; 200000000 gives 195312, which is over
  // 99999, so once more, "190M". T is the last unit, however large the value.
  std::int64_t value = size / 1024;
  int unit = 0;
  while (value > 99999 && unit < 3) {
    value /= 1024;
    ++unit;
  }
  return std::to_string(value) + units[unit];
}

std::string dateText(int date) {
  // 20240307 gives "07", "03" and "24".
  return twoDigits(date % 100) + twoDigits(date / 100 % 100) + twoDigits(date / 10000);
}

std::string shownName(std::string_view name) {
  if (displayWidth(name) <= 12) return std::string(name);
  return cutToWidth(name, 11) + "~";
}

std::string entryLine(const ListingEntry& entry) {
  if (entry.deleted) return std::string(deletedLine);
  std::string size = entry.isDirectory ? "[DIR]" : sizeText(entry.size);
  std::string line = padToWidth(shownName(entry.name), 12);
  // The size is right-aligned in 7 columns after the 12 of the name; a blank and six digits then
  // make up `lineWidth`. A longer size gets no padding.
  line.append(size.size() < 7 ? 7 - size.size() : 0, ' ');
  line += size;
  if (!entry.isDirectory) line += " " + dateText(dateOf(entry));
  return line;
}

}  // namespace mavrino::browser
