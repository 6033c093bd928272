/*
 * Ends the program, closes its source, runs outside commands and words the trouble with temporary
 * files. Closing goes from the users of the source to the source itself: the background pass, the
 * pending load, then the file.
 */
#include "program/Program.h"

#include <chrono>

#include "core/namespaces.h"
#include "platform/environment.h"
#include "program/passGrowth.h"

namespace mavrino::program {

std::int64_t steadyMilliseconds() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

Program::~Program() {
  // The destructor's body runs before the members are destroyed, so the pass stops while the
  // tables and the source still exist.
  stopGrowingPass(*this);
}

void endProgram(Program& program) {
  closeAllFiles(program);
  throw ProgramEnd{};
}

void closeAllFiles(Program& program) {
  stopGrowingPass(program);
  // The rest of an item still to load reads the source.
  program.reader.loadRest = nullptr;
  program.sourceFile.reset();
}

std::optional<std::string> privateTemporary(const Program& program, std::string_view name) {
  if (auto own = privateDirectory(program.env))
    if (auto dos = program.fs.toDos(*own)) return *dos + "\\" + std::string(name);
  // Reached when there is no private directory or it has no DOS name.
  return std::nullopt;
}

std::string whyNotThere(std::string_view here, std::string_view error) {
  const std::string place(here);
  if (error == refusedLink) return place + " is a link";
  if (error == refusedOwner) return place + " is another user's";
  if (error == refusedKind) return place + " is not a plain file";
  // Any other error text is passed on as it stands, after a colon.
  return place + ": " + std::string(error);
}

ShellResult runCommand(Program& program, const std::string& commandLine, CommandScreen screen) {
  program.console.suspendTerminal(screen == CommandScreen::HandedOver);
  ShellResult result = program.shell.run(commandLine);
  program.console.resumeTerminal();
  return result;
}

}  // namespace mavrino::program
