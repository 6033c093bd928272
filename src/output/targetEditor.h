// The in-place editor of the copy target on the bottom row. It only ever
// inserts (whatever its "[overtype]" hint says) and takes only characters
// that can stand in a DOS file name, in upper case.
#pragma once
#include "core/namespaces.h"
#include "program/Program.h"

namespace mavrino::output {

// Enter keeps the edited name in `copyTarget`, Escape brings the old one back.
void editTargetName(Program& program);

}  // namespace mavrino::output
