// The command line: format switches, colour inversion, the configuration
// file, the help screen, and one source name.
#pragma once
#include <string>
#include <vector>

#include "core/namespaces.h"

namespace mavrino::program {

struct Program;

// The default configuration file in its DOS form.
std::string defaultConfigFileName(const Program& program);

// Reads the arguments into the program state; may show the conflict message.
void parseCommandLine(Program& program, const std::vector<std::string>& args);

}  // namespace mavrino::program
