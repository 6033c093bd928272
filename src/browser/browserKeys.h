// The keys of the listing: what each does with the cursor on an entry and
// on the directory line.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "browser/BrowserSession.h"

BrowseStep handleBrowserKey(BrowserSession& session, std::string_view key);
// Every key of the listing's table, for the user guide's key list.
std::vector<std::string> browserKeys();
