// F8 in the browser: asks for the sort key and sorts the listing shown.
#pragma once
#include "browser/BrowserSession.h"
#include "core/namespaces.h"

namespace mavrino::browser {

using namespace mavrino::core;
using namespace mavrino::platform;
using namespace mavrino::program;

BrowseStep sortCommand(BrowserSession& session);

}  // namespace mavrino::browser
