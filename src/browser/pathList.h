// The path list: favourite copy targets in "PATHLIST.MVR" of the listed
// directory, one a line; and the in-place editor of the copy target.
#pragma once
#include <string>
#include <vector>

#include "core/namespaces.h"
#include "program/Program.h"

namespace mavrino::browser {

// The path list of the listed directory.
std::string pathListName(const Program& program);
// An empty `browserCopyTarget` becomes the first line of the list that is
// not empty, else the listed directory.
void pathListDefault(Program& program);
// Shows the lines one at a time: Enter takes the one shown, Escape leaves,
// any other key shows the next (after the last, the first again).
void pathListChoose(Program& program);
// Appends the current target to the list.
void pathListAdd(Program& program);
// Edits the target on the bottom row: typed characters are inserted in upper case.
void editCopyTarget(Program& program);

}  // namespace mavrino::browser
