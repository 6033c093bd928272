// The item viewer: the page, its keys and the commands they lead to.
#pragma once
#include "core/Program.h"

// Shows the freshly loaded item: header filter, clear screen, status line,
// the first page with the cursor on row 1.
void enterItem(Program& program);
// The key loop; leaves for another item, another source or the browser.
Phase viewPhase(Program& program);
// Every key the key loop acts on, for the user guide's key list.
std::vector<std::string> viewerKeys();
