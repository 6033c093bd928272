// The directory dialog: go up, look up another path, or leave.
#pragma once
#include "browser/BrowserSession.h"
#include "core/namespaces.h"

namespace mavrino::browser {

BrowseStep directoryDialog(BrowserSession& session);

}  // namespace mavrino::browser
