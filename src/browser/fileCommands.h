// The browser's file commands on the entry under the cursor: copy, edit,
// delete, rename and print. Each returns to the listing's key loop.
#pragma once
#include <optional>
#include <string>

#include "browser/BrowserSession.h"
#include "core/namespaces.h"

namespace mavrino::browser {

BrowseStep copyEntry(BrowserSession& session);
BrowseStep editEntry(BrowserSession& session);
BrowseStep deleteEntry(BrowserSession& session);
BrowseStep renameEntry(BrowserSession& session);
BrowseStep printEntry(BrowserSession& session);

// The entry's full DOS name: the listed directory and the entry's name.
std::string entryFullName(const BrowserSession& session, const ListingEntry& entry);
// The entry's host path, only when its DOS name leads to exactly this entry
// (not to another one by case, nor elsewhere through a "\" in the name).
std::optional<std::string> entryHostPath(const BrowserSession& session, const ListingEntry& entry);

}  // namespace mavrino::browser
