/*
 * Takes a run from its start-up sequence to the closing of its files. startUp runs once and leaves
 * its results in the Program it is given. runPhases then calls the handler for program.phase and
 * stores the phase it returns, until that is Phase::End. A ProgramEnd thrown anywhere in the two
 * is caught in runProgram and leads to the same way out.
 */
#include "mainLoop.h"

#include "config/configFile.h"
#include "core/namespaces.h"
#include "program/Program.h"
#include "program/bottomRow.h"
#include "program/commandLine.h"
#include "program/helpScreen.h"
#include "program/startUp.h"
#include "reading/loadItem.h"
#include "reading/readSource.h"
#include "sources/htmlSource.h"
#include "sources/sourceSelection.h"
#include "viewer/viewer.h"

namespace mavrino {

using namespace mavrino::layers;

namespace {

Phase runPhase(Program& program, Phase phase) {
  switch (phase) {
    case Phase::SourcePrompt: return sourcePromptPhase(program);
    case Phase::Browse: return browsePhase(program);
    case Phase::Check: return checkPhase(program);
    case Phase::FormatChoice: return formatChoicePhase(program);
    case Phase::HtmlCheck: return htmlCheckPhase(program);
    case Phase::Read: return readPhase(program);
    case Phase::Load: return loadPhase(program);
    case Phase::View: return viewPhase(program);
    case Phase::End: break;
  }
  // Phase::End and a value outside the cases both arrive here, so either one stops the loop in
  // runPhases.
  return Phase::End;
}

void startUp(Program& program, const std::vector<std::string>& args) {
  ProgramState& s = program.state;
  Console& c = program.console;
  initialiseState(program);
  std::string charsetMessage = chooseCharset(program);
  applyScreenInversion(program);
  c.setNormal();
  c.moveTo(1, 1);
  c.clearScreen();
  if (!charsetMessage.empty()) {
    showMessage(program, charsetMessage + "  [any key]", true);
    c.moveTo(1, 1);
    c.clearScreen();
  }
  // Arguments of blanks only are no command line.
  std::string commandLine;
  // Joined for the blank test only, the parser gets `args` itself: "/m" and "a.txt" give "/m
  // a.txt", while two arguments of one blank each give three blanks and so bring up the prompt.
  for (const auto& a : args) commandLine += (commandLine.empty() ? "" : " ") + a;
  if (commandLine.find_first_not_of(' ') == std::string::npos) {
    c.writeLine("");
    c.writeLine("");
    c.write(" MAVRINO: Select Drive:\\Path\\[File] to go to:");
  }
  // Cleared first, so that the test after the parse sees only a request made during it.
  s.escapeRequested = false;
  parseCommandLine(program, args);
  if (s.escapeRequested) endProgram(program);
  if (s.helpRequested) {
    showHelpScreen(program);
    s.helpRequested = false;
  }
  if (s.configRequested) {
    readConfiguration(program);
    s.configRequested = false;
  }
  // The first call came before the command line and the configuration were read; this one takes in
  // whatever they changed.
  applyScreenInversion(program);
  // The mouse reports start once the configuration may have turned them off.
  c.setMouse(program.config.mouse);
}

}  // namespace

// Does nothing when the phase is already Phase::End.
void runPhases(Program& program) {
  while (program.phase != Phase::End) program.phase = runPhase(program, program.phase);
}

int runProgram(Program& program, const std::vector<std::string>& args) {
  try {
    startUp(program, args);
    // Set after startUp, so the loop begins here whatever phase that left behind.
    program.phase = Phase::SourcePrompt;
    runPhases(program);
  } catch (const ProgramEnd&) {
  }
  closeAllFiles(program);
  return 0;
}

}  // namespace mavrino
