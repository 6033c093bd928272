// `mavrino --keytest`: shows what each key pressed arrives as, to check a
// terminal's key sequences. Escape twice in a row ends it.
#pragma once
#include "core/namespaces.h"

namespace mavrino::program {

struct Program;

void runKeyTest(Program& program);

}  // namespace mavrino::program
