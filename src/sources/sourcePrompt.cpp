// The source prompt: shows the current source on the bottom row and asks
// whether to read it, browse for another or leave.
#include "core/namespaces.h"
#include "core/text.h"
#include "program/bottomRow.h"
#include "program/splitPath.h"
#include "sources/fileSeries.h"
#include "sources/newTargetPrompt.h"
#include "sources/sourceSelection.h"
#include "sources/sourceSteps.h"

namespace mavrino::sources {

namespace {

// Columns left for the source name after "Source: ", with and without
// "[ENTER]" at column 71.
constexpr std::size_t nameColumnsBeforeEnter = 60;
constexpr std::size_t nameColumnsToEnd = 71;
constexpr std::size_t directoryColumns = 20;

// No source: offers the directory split last, or a new target.
Phase offerBrowse(Program& program) {
  Console& c = program.console;
  std::string dir = program.state.pathParts.driveDir;
  if (displayWidth(dir) > directoryColumns) dir = ".." + cutToWidth(dir, directoryColumns);
  c.write(dir + "*.*   [ENTER] - other key for new - [ESC]: exit");
  Key k = c.readKey();
  c.setNormal();
  clearBottomRow(program);
  if (k == key::Escape) endProgram(program);
  if (k != key::Enter) return newTargetPrompt(program);
  showBusy(program, "■■■ ");
  return Phase::Browse;
}

// A source and a pending name: Enter reads the source, another key lists
// its directory, Escape asks whether to leave.
Phase confirmSource(Program& program) {
  ProgramState& s = program.state;
  Console& c = program.console;
  c.moveToColumn(71);
  c.write("[ENTER]");
  Key k = c.readKey();
  if (k == key::Escape) {
    askToExit(program);
    if (!s.sourceName.ends_with('\\')) s.sourceName = allFilesOf(s.pathParts.driveDir);
    return Phase::SourcePrompt;
  }
  if (k == key::Enter) {
    s.pathParts.spec = s.sourceName;
    splitPath(program);
    s.pathParts.spec.clear();
  } else {
    browseSplitDirectory(program);
  }
  c.setNormal();
  return Phase::Browse;
}

}  // namespace

Phase sourcePromptPhase(Program& program) {
  ProgramState& s = program.state;
  closeAllFiles(program);
  if (s.seriesFileNo != 0) {
    s.pathParts.spec = s.sourceName;
    enterSeries(program);
    s.sourceName = s.pathParts.spec;
  }
  bool pending = !s.pathParts.spec.empty();
  std::size_t room = pending ? nameColumnsBeforeEnter : nameColumnsToEnd;
  showPrompt(program, "Source: " + fitTail(s.sourceName, room));
  if (s.sourceName.empty()) return offerBrowse(program);
  if (!pending) return Phase::Browse;
  return confirmSource(program);
}

}  // namespace mavrino::sources
