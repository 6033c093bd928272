// The in-place editor of the copy target on the bottom row. It only ever
// inserts (whatever its "[overtype]" hint says) and takes only characters
// that can stand in a DOS file name, in upper case.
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

// Enter keeps the edited name in `copyTarget`, Escape brings the old one back.
void editTargetName(Program& program);

}  // namespace mavrino::output
