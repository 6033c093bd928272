#include "config/configFile.h"

#include <algorithm>

#include "browser/browseDirectory.h"
#include "config/configLines.h"
#include "core/keys.h"
#include "core/namespaces.h"
#include "core/text.h"
#include "program/bottomRow.h"
#include "program/splitPath.h"

namespace mavrino::config {

namespace {

// The confirmation prompt, or the name prompt while there is no name;
// true when the user confirms a name.
bool confirmName(Program& program) {
  ProgramState& s = program.state;
  Console& c = program.console;
  for (;;) {
    c.setInverted();
    clearBottomRow(program);
    if (s.configFileName.empty()) {
      s.pathParts.spec =
          program.fs.fromUserInput(trimBlanks(c.lineInput("Read new CFG-File, NAME: ")));
      if (s.pathParts.spec.empty()) break;
      s.configFileName = s.pathParts.spec;
      continue;
    }
    // Cut from the front so the keys to press stay on the row.
    c.write("Config.File: " + fitTail(s.configFileName, 46) + "  -- Confirm:[ENTER]");
    Key k = c.answerKey();
    if (k == key::Enter) return true;
    if (k == key::Escape) break;
  }
  clearBottomRow(program, CursorAfter::RowEnd);
  c.setNormal();
  return false;
}

// A typed name with "*" is picked in the browser; false when the user
// leaves the browser, which would otherwise offer the same pattern forever.
bool pickWildcard(Program& program) {
  ProgramState& s = program.state;
  for (;;) {
    splitPath(program);
    if (s.pathParts.spec.find('*') == std::string::npos) return true;
    s.pathParts.spec = s.configFileName;
    s.escapeRequested = false;
    browseDirectory(program, BrowseMode::List);
    if (s.escapeRequested) {
      s.escapeRequested = false;
      return false;
    }
    s.configFileName = s.pathParts.spec;
  }
}

// The error prompt of a file that cannot be read; true when the user asks
// for another name.
bool askForOtherFile(Program& program) {
  Console& c = program.console;
  c.beep(400);
  Key k =
      askKey(program, "Error in name or entries of " + fitTail(program.state.configFileName, 17) +
                          " -- try other file/name: [ENTER] ");
  c.setInverted();
  clearBottomRow(program);
  return k == key::Enter;
}

// The save dialog; true when the user confirms the name.
bool confirmSaveName(Program& program) {
  ProgramState& s = program.state;
  Console& c = program.console;
  showPrompt(program, "");
  for (;;) {
    if (s.configFileName.empty()) s.configFileName = "Mavrino.CFG";
    c.write("SAVE: " + s.configFileName);
    c.moveToColumn(55);
    c.write(" ENTER:confirm ESC:abort");
    Key k = c.answerKey();
    if (k == key::Escape || k == key::Enter) {
      c.setNormal();
      return k == key::Enter;
    }
    c.moveToColumn(2);
    c.write(std::string(68, ' '));
    c.moveToColumn(2);
    s.configFileName = program.fs.fromUserInput(trimBlanks(c.lineInput("Save TO ==> ")));
  }
}

// The folder part of a DOS file name ("C:\A\B" for "C:\A\B\X.CFG").
std::string folderOf(const std::string& name) {
  auto slash = name.rfind('\\');
  return slash == std::string::npos || slash == 0 ? "" : name.substr(0, slash);
}

void reportSaveFailure(Program& program, const std::string& name, const std::string& reason) {
  program.console.beep();
  const std::string head = "Not saved - " + reason + ": ", tail = "  [any key]";
  std::size_t room = 79 - std::min<std::size_t>(head.size() + tail.size(), 79 - 16);
  showMessage(program, head + fitTail(name, room) + tail);
}

}  // namespace

void readConfiguration(Program& program) {
  ProgramState& s = program.state;
  // The source loop's working path is not the reader's to change.
  PathParts kept = s.pathParts;
  s.pathParts.spec.clear();
  const int promptRow = bottomRow(program);
  while (confirmName(program) && pickWildcard(program)) {
    if (auto text = program.fs.readFile(s.configFileName); text && !text->empty()) {
      readSettings(program, *text);
      break;
    }
    if (!askForOtherFile(program)) break;
    s.configFileName.clear();
  }
  program.console.setNormal();
  // Rows read from the file move the bottom row; the old one lies in the
  // page now and no later prompt overwrites it.
  if (bottomRow(program) != promptRow) program.console.clearRow(promptRow);
  s.pathParts = kept;
}

void saveConfiguration(Program& program) {
  if (!confirmSaveName(program)) return;
  const std::string name = program.state.configFileName;
  WriteResult result;
  std::string folder = folderOf(name);
  if (!folder.empty() && !program.fs.directoryExists(folder))
    result = program.fs.makeDirectories(folder);
  if (result)
    result = program.fs.replaceFile(name, configurationText(program), WriteRules::configuration());
  if (!result) reportSaveFailure(program, name, result.error);
}

}  // namespace mavrino::config
