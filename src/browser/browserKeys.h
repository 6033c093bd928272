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
// The names of the listing's keys, in the order of its table.
std::vector<std::string> browserKeyNames();

}  // namespace mavrino::browser
