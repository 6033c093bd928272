#include "program/Program.h"

#include <chrono>

#include "core/namespaces.h"

namespace mavrino::program {

std::int64_t steadyMilliseconds() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void endProgram(Program& program) {
  closeAllFiles(program);
  throw ProgramEnd{};
}

void closeAllFiles(Program& program) {
  // The pass in the background reads the source: it ends first.
  if (program.growingPass) program.growingPass->stop();
  program.growingPass.reset();
  program.sourceFile.reset();
}

ShellResult runCommand(Program& program, const std::string& commandLine) {
  program.console.suspendTerminal();
  ShellResult result = program.shell.run(commandLine);
  program.console.resumeTerminal();
  return result;
}

}  // namespace mavrino::program
