// The program from start-up to its end: the start-up sequence, then the
// phases of the main loop, each returning the next.
#pragma once
#include <string>
#include <vector>

#include "core/namespaces.h"
#include "program/Program.h"

namespace mavrino {

// Runs the whole program; returns the exit status.
int runProgram(program::Program& program, const std::vector<std::string>& args);
// Runs phases from the current one until the end.
void runPhases(program::Program& program);

}  // namespace mavrino
