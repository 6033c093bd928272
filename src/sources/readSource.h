// The reading pass: finds the items of the source, their start positions
// and their index lines.
#pragma once
#include <string>
#include <vector>

#include "core/Program.h"

Phase readPhase(Program& program);
// `mavrino --index FILE`: prints the index lines; returns the exit status.
int runIndexCommand(const std::vector<std::string>& args);
