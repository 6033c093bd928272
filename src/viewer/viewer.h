// The item viewer: the page, its keys and the commands they lead to.
#pragma once
#include <string>
#include <vector>

#include "core/namespaces.h"
#include "program/Program.h"

namespace mavrino::viewer {

// Shows the freshly loaded item: header filter, clear screen, status line,
// the first page with the cursor on row 1.
void enterItem(Program& program);
// Loads item `itemNo` unless the reading pass left it loaded, then shows it.
Phase loadPhase(Program& program);
// The viewer's keys (digits and Escape aside) described, in table order.
std::vector<DescribedKey> viewerKeys();
// The key loop; leaves for another item, another source or the browser.
Phase viewPhase(Program& program);

}  // namespace mavrino::viewer
