// The offer to delete or rename the converted text of a page when the
// viewer is left.
#include "core/keys.h"
#include "core/namespaces.h"
#include "core/text.h"
#include "program/bottomRow.h"
#include "program/splitPath.h"
#include "sources/htmlSource.h"
#include "sources/sourceSteps.h"

namespace mavrino::sources {

namespace {

constexpr std::size_t longestName = 12, longestRoot = 8, longestExt = 3;

// A name of the form the prompt asks for: at most 8 characters, a period
// and at most 3; no directory, nor a name of a directory ("." or "..").
bool isShortFileName(std::string_view name) {
  if (name.find_first_of("\\/") != std::string_view::npos) return false;
  if (name.find_first_not_of('.') == std::string_view::npos) return false;
  Charset cs = charsetOf(name);
  auto width = [cs](std::string_view part) { return displayWidth(part, cs); };
  if (width(name) > longestName) return false;
  auto dot = name.find('.');
  if (dot == std::string_view::npos) return width(name) <= longestRoot;
  return width(name.substr(0, dot)) <= longestRoot && width(name.substr(dot + 1)) <= longestExt;
}

void reportFailure(Program& program, const std::string& text) {
  showPrompt(program, text + " - [any key] ");
  program.console.beep();
  program.console.readKey();
}

void confirmDelete(Program& program) {
  const std::string& text = program.state.sourceName;
  showPrompt(program, "Delete " + fitTail(text, 50) + "-- confirm: [y] ");
  Key k = program.console.readKey();
  if (k.letter() != 'y') return;
  if (!program.fs.removeFile(text)) reportFailure(program, "Cannot delete " + fitTail(text, 50));
}

// False when the name is refused and the user goes back to the page.
bool renameText(Program& program) {
  ProgramState& s = program.state;
  Console& c = program.console;
  const PathParts& parts = s.pathParts;
  // Cut so that the prompt and a 12-character answer fit on the row.
  showPrompt(program, "Rename text-version of ..\\" + fitTail(parts.root + "." + parts.ext, 14));
  std::string answer = trimBlanks(c.lineInput(" as (filename.ext only!): "));
  if (answer.empty()) return true;
  if (!isShortFileName(answer)) {
    clearBottomRow(program);
    c.beep();
    c.write("Given Filename: " + fitTail(answer, 30) + " not valid !   Press [ESC] again ! ");
    return false;
  }
  // The text keeps its directory: beside the page, or the private one.
  std::string dir = s.sourceName.substr(0, s.sourceName.rfind('\\') + 1);
  if (auto done = program.fs.renameFile(s.sourceName, dir + answer); !done)
    reportFailure(program, "Cannot rename to " + answer + ": " + done.error);
  return true;
}

}  // namespace

bool offerHtmlCleanup(Program& program) {
  ProgramState& s = program.state;
  Console& c = program.console;
  // PathParts describe the page again, whatever was split while it was shown.
  if (!program.sources.convertedPage.empty()) {
    s.pathParts.spec = program.sources.convertedPage;
    splitPath(program);
  }
  showPrompt(program, "[F6]: DELETE " + fitTail(s.sourceName, 26) +
                          " -  [F7]: RENAME Html-stripped text file ");
  Key k = c.readKey();
  bool stay = false;
  if (k == key::F6) confirmDelete(program);
  if (k == key::F7) stay = !renameText(program);
  if (stay) return false;
  c.setNormal();
  if (k.isExtended()) s.convertedText = false;
  return true;
}

}  // namespace mavrino::sources
