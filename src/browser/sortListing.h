// The listing's order: directories first (by name, "." and ".." after the
// others), then files by root name, extension, date (newest first) or as
// the system gave them. Stable, so a new sort keeps the previous order
// among equal keys.
#pragma once
#include <string_view>

#include "browser/Listing.h"
#include "core/namespaces.h"

namespace mavrino::browser {

// Key "r", "e", "d" or "0"; any other key leaves the listing as it is. The
// date sort looks up the times it lacks through `details`.
void sortListing(Listing& listing, std::string_view key, const DetailLookup& details = {});

}  // namespace mavrino::browser
