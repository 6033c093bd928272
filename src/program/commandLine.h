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

// The first argument that looks like a long option ("--name") but is none
// of the program's (--help, --version, --index, --keytest); empty when
// every one is known. DOS switches ("/x") and "-x" are never reported.
std::string unknownLongOption(const std::vector<std::string>& args);

// Reads the arguments into the program state; may show the conflict message.
void parseCommandLine(Program& program, const std::vector<std::string>& args);

}  // namespace mavrino::program
