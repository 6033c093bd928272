// F8 in the browser: asks for the sort key and sorts the listing shown.
#pragma once
#include "browser/BrowserSession.h"

BrowseStep sortCommand(BrowserSession& session);
