// The listing's order: directories first (by name, "." and ".." after the
// others), then files by root name, extension, date (newest first) or as
// the system gave them. Stable, so a new sort keeps the previous order
// among equal keys.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "browser/Listing.h"
#include "core/namespaces.h"

namespace mavrino::browser {

// Key "r", "e", "d" or "0"; any other key leaves the listing as it is. The
// date sort looks up the times it lacks through `details`. With `first`,
// only the first `first` entries are put in their final places (what a
// screen shows first), the rest left in their order for sortListingFrom;
// returns how many entries stand in their final places.
std::size_t sortListing(Listing& listing, std::string_view key, const DetailLookup& details = {},
                        std::size_t first = SIZE_MAX);
// Sorts the entries from `from` on, which an earlier sort by the same key
// left: the listing is then sorted whole.
void sortListingFrom(Listing& listing, std::string_view key, std::size_t from);

}  // namespace mavrino::browser
