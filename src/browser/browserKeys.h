// The keys of the listing: what each does with the cursor on an entry and
// on the directory line.
#pragma once
#include <string_view>

#include "browser/BrowserSession.h"

BrowseStep handleBrowserKey(BrowserSession& session, std::string_view key);
