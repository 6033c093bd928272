// The help screen listing the command-line switches.
#pragma once
#include <string>
#include <vector>

#include "core/namespaces.h"

namespace mavrino::program {

struct Program;

// The 24 text rows, each 80 columns wide.
std::vector<std::string> helpScreenRows();
// Shows the screen and waits for a key; Escape ends the program.
void showHelpScreen(Program& program);
// The usage line that --help begins with and an error of the command line repeats.
std::string usageLine();
// The switch list printed by --help.
std::string switchListText();

}  // namespace mavrino::program
