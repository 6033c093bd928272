// F4: copies the file under the cursor to the copy target, which is kept
// for the run and can come from the path list.
#include "browser/browserPrompts.h"
#include "browser/browserScreen.h"
#include "browser/fileCommands.h"
#include "browser/pathList.h"
#include "core/namespaces.h"
#include "core/text.h"
#include "program/bottomRow.h"

namespace mavrino::browser {

namespace {

// Judged by the text alone, without asking the disk: "D:\NEWS\" and "D:" take the entry's own
// name, while "D:\NEWS" counts as the full name of the copy.
bool isDirectoryTarget(const std::string& target) {
  return !target.empty() && (target.back() == '\\' || target.back() == ':');
}

void showCopyPrompt(Program& program, const ListingEntry& entry) {
  Console& c = program.console;
  const std::string& target = program.browser.browserCopyTarget;
  c.setInverted();
  c.clearRow(bottomRow(program) - 1);
  c.write("[TAB]:PATHLIST.MVR  [+]:Add to List  [<--]:Edit  [SP]:Input  [ENTER]:ok  [ESC]");
  c.setNormal();
  clearBottomRow(program);
  std::string shown = "Copy to: " + target;
  // For target "D:\NEWS\" and entry "A.TXT" the row reads "Copy to: D:\NEWS\[+A.TXT]"; the
  // brackets mark the part that is added to the target.
  if (isDirectoryTarget(target)) shown += "[+" + entry.name + "]";
  c.write(tailToWidth(shown, Screen::columns - 4));
}

void typeCopyTarget(Program& program) {
  Console& c = program.console;
  clearBottomRow(program);
  // The old target is gone before the input starts. If the result is empty too, the next round of
  // the loop in copyEntry fills it through pathListDefault.
  program.browser.browserCopyTarget.clear();
  std::string typed = c.lineInput("Target D:\\PATH\\[filename] for copy: ", 4096);
  program.browser.browserCopyTarget = trimBlanks(program.fs.fromUserInput(trimBlanks(typed)));
}

// Asks before replacing a file; never writes onto a directory, a device or a FIFO.
bool mayWrite(Program& program, const std::string& destination) {
  Console& c = program.console;
  // A missing destination needs no question. Anything that exists beeps, but the question comes
  // just for a regular file; other kinds are refused at once, which takes the user back to the
  // copy prompt.
  FileKind kind = program.fs.kind(destination);
  if (kind == FileKind::Missing) return true;
  c.beep();
  if (kind != FileKind::Regular) return false;
  writeAtColumn(program, 65, std::string(14, ' '));
  writeAtColumn(program, 65, "Overwrite ? [y] ");
  Key k = c.answerKey();
  return k.letter() == 'y';
}

// Confirms and copies; true when the file was copied.
bool confirmAndCopy(BrowserSession& session, const ListingEntry& entry) {
  Program& program = session.program;
  Console& c = program.console;
  const std::string& target = program.browser.browserCopyTarget;
  bool toDirectory = isDirectoryTarget(target);
  std::string destination = toDirectory ? target + entry.name : target;
  c.setNormal();
  clearBottomRow(program);
  // The label takes 9 columns and the name at most 49, so the text ends by column 58 and leaves
  // column 65 free for the questions.
  c.write("Copy to: " + tailToWidth(destination, 49));
  writeAtColumn(program, 65, "Ok: [ENTER] ");
  if (c.answerKey() != key::Enter) {
    if (!toDirectory) c.beep();
    return false;
  }
  if (!mayWrite(program, destination)) return false;
  writeAtColumn(program, 65, std::string(14, ' '));
  // A copy onto the file itself is refused by the copy before it opens anything.
  if (!entryHostPath(session, entry)) {
    // The source name must lead back to this very entry, or another file could be copied in its
    // place.
    c.beep();
    return false;
  }
  if (WriteResult copied = program.fs.copyFile(entryFullName(session, entry), destination);
      !copied) {
    showBrowserMessage(
        program, withFittedName("Not copied to ", destination, ": " + copied.error + "  [any key]",
                                Screen::columns - 1));
    return false;
  }
  return true;
}

}  // namespace

// Loops over the copy prompt until a copy succeeds or an unlisted key such as Escape leaves it; a
// refused or failed copy asks again with the target kept. The cursor must stand on an entry, since
// current() is dereferenced unchecked.
BrowseStep copyEntry(BrowserSession& session) {
  Program& program = session.program;
  const ListingEntry entry = *session.current();
  for (;;) {
    // Inside the loop because typeCopyTarget can leave the target empty.
    if (program.browser.browserCopyTarget.empty()) pathListDefault(program);
    showCopyPrompt(program, entry);
    Key k = program.console.answerKey();
    if (k == key::Enter) {
      if (confirmAndCopy(session, entry)) break;
    } else if (k == key::Tab) {
      pathListChoose(program);
    } else if (k == key::Plus) {
      pathListAdd(program);
    } else if (k == key::Backspace) {
      editCopyTarget(program);
    } else if (k == key::Space) {
      typeCopyTarget(program);
    } else {
      break;
    }
  }
  drawBottomRows(program);
  return BrowseStep::Keys;
}

}  // namespace mavrino::browser
