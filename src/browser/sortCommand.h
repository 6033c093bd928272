// F8 in the browser: asks for the sort key and sorts the listing shown.
#pragma once
#include "browser/BrowserSession.h"
#include "core/namespaces.h"

namespace mavrino::browser {

BrowseStep sortCommand(BrowserSession& session);

}  // namespace mavrino::browser
