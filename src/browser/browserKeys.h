// The keys of the listing: what each does with the cursor on an entry and
// on the directory line.
#pragma once
#include <string>
#include <vector>

#include "browser/BrowserSession.h"
#include "core/keys.h"
#include "core/namespaces.h"

namespace mavrino::browser {

BrowseStep handleBrowserKey(BrowserSession& session, const Key& key);
// The listing's keys described, in the order of its table.
std::vector<DescribedKey> browserKeys();

}  // namespace mavrino::browser
