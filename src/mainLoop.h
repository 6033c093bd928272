// The program from start-up to its end: the start-up sequence, then the
// phases of the main loop, each returning the next.
#pragma once
#include <string>
#include <vector>

#include "core/namespaces.h"
#include "program/Program.h"

namespace mavrino {

using namespace mavrino::core;
using namespace mavrino::platform;
using namespace mavrino::program;
using namespace mavrino::browser;
using namespace mavrino::sources;
using namespace mavrino::page;
using namespace mavrino::output;
using namespace mavrino::config;
using namespace mavrino::viewer;

// Runs the whole program; returns the exit status.
int runProgram(Program& program, const std::vector<std::string>& args);
// Runs phases from the current one until the end.
void runPhases(Program& program);

}  // namespace mavrino
