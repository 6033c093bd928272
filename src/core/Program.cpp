/*
 * Ends the program by exception, lends the terminal to outside commands, and writes prompts and
 * busy markers over the bottom row.
 */
#include "core/Program.h"

void endProgram(Program& program) {
  closeAllFiles(program);
  throw ProgramEnd{};
}

void closeAllFiles(Program& program) { program.sourceFile.reset(); }

ShellResult runCommand(Program& program, const std::string& commandLine) {
  program.console.suspendTerminal();
  ShellResult result = program.shell.run(commandLine);
  program.console.resumeTerminal();
  return result;
}

// Leaves the inverted pair on and the cursor after the text, ready for an answer.
void showPrompt(Program& program, std::string_view text) {
  Console& c = program.console;
  c.setInverted();
  c.clearRow(bottomRow(program));
  c.write(text);
}

void showBusy(Program& program, std::string_view marker) {
  Console& c = program.console;
  c.setNormal();
  c.clearRow(bottomRow(program));
  c.write(marker);
  c.present();
}
