// Editing the marked lines (or the whole item) in the outside editor, to
// start a reply that is appended to a mail file.
#pragma once
#include "core/namespaces.h"
#include "program/Program.h"

namespace mavrino::output {

using namespace mavrino::core;
using namespace mavrino::platform;
using namespace mavrino::program;
using namespace mavrino::browser;
using namespace mavrino::sources;
using namespace mavrino::page;

// `commandCode` Edit; ends with the status line drawn.
void editItem(Program& program);

}  // namespace mavrino::output
