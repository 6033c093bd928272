// `mavrino --keytest`: shows what each key pressed arrives as, to check a
// terminal's key sequences. Escape twice in a row ends it.
#pragma once
#include "core/namespaces.h"

namespace mavrino::program {

using namespace mavrino::core;
using namespace mavrino::platform;

struct Program;

void runKeyTest(Program& program);

}  // namespace mavrino::program
