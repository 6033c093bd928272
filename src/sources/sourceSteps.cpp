#include "sources/sourceSteps.h"

#include "core/namespaces.h"
#include "core/text.h"
#include "program/bottomRow.h"

namespace mavrino::sources {

void askToExit(Program& program) {
  showPrompt(program, "[ESC] to exit MAVRINO, any other key to continue ");
  Key k = program.console.readKey();
  program.console.setNormal();
  if (k == key::Escape) endProgram(program);
}

std::string allFilesOf(std::string_view driveDir) {
  // Nothing is put between the two, so `driveDir` has to bring its own trailing backslash; an
  // empty one gives plain "*.*".
  return std::string(driveDir) + "*.*";
}

void browseSplitDirectory(Program& program) {
  PathParts& parts = program.state.pathParts;
  parts.spec = allFilesOf(parts.driveDir);
}

Phase readStep(Program& program) {
  const ProgramState& s = program.state;
  // A read starts at once by sending its own line to the bottom row: the
  // busy marker would be on the terminal for no time, an update for nothing.
  if (!s.sourceName.empty() && s.format != Format::Html) {
    drawBusy(program);
    return Phase::Read;
  }
  showBusy(program);
  if (s.sourceName.empty()) return Phase::SourcePrompt;
  return Phase::HtmlCheck;
}

}  // namespace mavrino::sources
