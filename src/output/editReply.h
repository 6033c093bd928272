// Editing the marked lines (or the whole item) in the outside editor, to
// start a reply that is appended to a mail file.
#pragma once
#include "core/namespaces.h"
#include "program/Program.h"

namespace mavrino::output {

// `commandCode` Edit; ends with the status line drawn.
void editItem(Program& program);

}  // namespace mavrino::output
