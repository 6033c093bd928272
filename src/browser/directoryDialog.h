// The directory dialog: go up, look up another path, or leave.
#pragma once
#include "browser/BrowserSession.h"

BrowseStep directoryDialog(BrowserSession& session);
