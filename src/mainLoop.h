// The program from start-up to its end: the start-up sequence, then the
// phases of the main loop, each returning the next.
#pragma once
#include <string>
#include <vector>

struct Program;

// Runs the whole program; returns the exit status.
int runProgram(Program& program, const std::vector<std::string>& args);
// Runs phases from the current one until the end.
void runPhases(Program& program);
