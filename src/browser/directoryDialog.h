// The directory dialog: go up, look up another path, or leave.
#pragma once
#include "browser/BrowserSession.h"
#include "core/namespaces.h"

namespace mavrino::browser {

using namespace mavrino::core;
using namespace mavrino::platform;
using namespace mavrino::program;

BrowseStep directoryDialog(BrowserSession& session);

}  // namespace mavrino::browser
