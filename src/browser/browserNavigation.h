// Changing the listed directory from inside the browser.
#pragma once
#include <string>

#include "browser/BrowserSession.h"
#include "core/namespaces.h"

namespace mavrino::browser {

// Lists the directory of `pathParts.spec`: splits it, sets `spec` to the
// directory's "*.*" pattern and reads and sorts the listing.
void listSpecDirectory(BrowserSession& session);
// Sorts the rest of a listing whose first screen was sorted alone.
void finishSort(BrowserSession& session);
// Removes the last directory of a drive-and-directory text ("C:\A\B\" gives
// "C:\A\"); the root gives the empty text.
void goUp(std::string& driveDir);
// Enter on the entry under the cursor: go up, open a directory or pick a file.
BrowseStep openEntry(BrowserSession& session);
// `m` on a directory that is a Maildir or an MH folder picks it as the
// source; on anything else it beeps (Enter still enters a directory).
BrowseStep openMailFolder(BrowserSession& session);
// Puts the cursor back on the file picked last, as `browserLastPick` asks.
void replayLastPick(BrowserSession& session);

}  // namespace mavrino::browser
