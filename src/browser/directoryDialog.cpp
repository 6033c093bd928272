/*
 * Lets the user leave the listed directory by going up, typing another path or quitting. askOnce
 * runs the dialog and writes the choice to pathParts.spec, with lookUp sorting out typed answers;
 * directoryDialog then turns the outcome into the next step of the browser. A directory leads to a
 * rebuilt listing, while a typed name ends the browser as the new sourceName.
 */
#include "browser/directoryDialog.h"

#include "browser/browserNavigation.h"
#include "browser/browserPrompts.h"
#include "browser/browserScreen.h"
#include "core/namespaces.h"
#include "core/text.h"
#include "program/bottomRow.h"
#include "program/splitPath.h"

namespace mavrino::browser {

namespace {

// ListRoot is kept apart from ListDirectory because directoryDialog then sets driveDir to the root
// itself after the split.
enum class Outcome { ListDirectory, ListRoot, HandBack, Leave };

// The typed answer: a drive, a directory, or a name to hand back.
Outcome lookUp(Program& program, const std::string& typed) {
  PathParts& p = program.state.pathParts;
  std::string answer = trimBlanks(program.fs.fromUserInput(trimBlanks(typed)));
  if (answer.empty()) {
    p.spec = p.driveDir + "*.*";
    return Outcome::ListDirectory;
  }
  // The last character decides: "D:" and "D:\" list the root, "D:\TEXT\" lists that directory, and
  // "D:\TEXT" is handed back as a name, even if a directory is called so.
  if (answer.back() == ':') {
    p.spec = answer + "\\*.*";
    return Outcome::ListRoot;
  }
  if (answer.back() == '\\') {
    p.spec = answer + "*.*";
    return answer.size() == 3 ? Outcome::ListRoot : Outcome::ListDirectory;
  }
  p.spec = answer;
  return Outcome::HandBack;
}

Outcome askOnce(BrowserSession& session) {
  Program& program = session.program;
  Console& c = program.console;
  PathParts& p = program.state.pathParts;
  for (;;) {
    drawDirectoryLine(session, true);
    Key k = askKey(program,
                   "DIR up: [ENTER] - any other key to select other path            Exit: [ESC] ");
    clearBottomRow(program);
    if (k == key::Escape) return Outcome::Leave;
    if (k != key::Enter)
      return lookUp(program, c.lineInput("Other [d:][\\path\\][filename] to look up: ", 4096));
    // goUp changes driveDir in place and leaves it empty when there is no parent, so the root has
    // to be put back before asking again.
    goUp(p.driveDir);
    if (!p.driveDir.empty()) {
      p.spec = p.driveDir + "*.*";
      return Outcome::ListDirectory;
    }
    // The root was listed already: ask again there.
    p.driveDir = p.drive + "\\";
    p.spec = p.driveDir + "*.*";
  }
}

}  // namespace

BrowseStep directoryDialog(BrowserSession& session) {
  Program& program = session.program;
  ProgramState& s = program.state;
  Outcome outcome = askOnce(session);
  program.console.setNormal();
  // Both this case and a handed-back name return Leave; escapeRequested tells them apart. Cursor
  // and view are not reset here.
  if (outcome == Outcome::Leave) {
    s.escapeRequested = true;
    return BrowseStep::Leave;
  }
  drawDirectoryLine(session, false);
  // The new listing has other entries, so the old position and last pick would mean nothing in it.
  // This also takes the cursor off the directory line.
  session.cursor = 0;
  session.firstColumn = 0;
  s.browserLastPick = 0;
  if (outcome == Outcome::HandBack) {
    s.sourceName = s.pathParts.spec;
    return BrowseStep::Leave;
  }
  splitPath(program);
  if (outcome == Outcome::ListRoot) s.pathParts.driveDir = s.pathParts.drive + "\\";
  s.pathParts.spec = s.pathParts.driveDir + "*.*";
  return BrowseStep::Rebuild;
}

}  // namespace mavrino::browser
