// F5, F6, F7 and F9 on the entry under the cursor.
#include "browser/fileCommands.h"

#include "browser/browserPrompts.h"
#include "browser/browserScreen.h"
#include "core/namespaces.h"
#include "core/text.h"
#include "program/bottomRow.h"
#include "program/startUp.h"

namespace mavrino::browser {

// The two parts are joined without a separator, so driveDir has to end in one: "D:\NEWS\" and
// "A.TXT" give "D:\NEWS\A.TXT".
std::string entryFullName(const BrowserSession& session, const ListingEntry& entry) {
  return session.program.state.pathParts.driveDir + entry.name;
}

// Resolves the directory and the full name separately, then compares the full path with directory
// plus entry name. With the directory at "/home/news" and the entry "a.txt", a result of
// "/home/news/A.TXT" differs from the expected path and gives nullopt.
std::optional<std::string> entryHostPath(const BrowserSession& session, const ListingEntry& entry) {
  const HostFs& fs = session.program.fs;
  auto dir = fs.hostPath(session.program.state.pathParts.driveDir);
  auto full = fs.hostPath(entryFullName(session, entry));
  if (!dir || !full) return std::nullopt;
  // A directory path that already ends in a slash, such as the root, must not get a second one, or
  // the comparison would fail.
  std::string expected = dir->back() == '/' ? *dir + entry.name : *dir + "/" + entry.name;
  if (*full != expected) return std::nullopt;
  return full;
}

namespace {

BrowseStep refuse(Program& program) {
  program.console.beep();
  drawBottomRows(program);
  return BrowseStep::Keys;
}

// Lines as the printer gets them: each ended by one LF.
std::string printerText(std::string_view bytes) {
  // CR LF and a lone CR both become LF, and a missing last LF is added: "a\r\nb\rc" gives
  // "a\nb\nc\n". Empty input stays empty, which printEntry relies on to send nothing.
  std::string out;
  out.reserve(bytes.size() + 1);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    char ch = bytes[i];
    if (ch == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    out += ch == '\r' ? '\n' : ch;
  }
  if (!out.empty() && out.back() != '\n') out += '\n';
  return out;
}

// A new name must stay a name in this directory.
bool validNewName(const std::string& name) {
  if (name.empty() || displayWidth(name) > 12 || name == "." || name == "..") return false;
  // A separator or a colon would make the joined name point outside the listed directory.
  return name.find_first_of("\\/:") == std::string::npos;
}

// Renames within the directory. A change of case only goes through a
// passing name, since the lookup of the new name would find the file itself.
WriteResult renameIn(const HostFs& fs, const std::string& dir, const std::string& from,
                     const std::string& to) {
  if (from == to) return {};
  if (!equalsIgnoreCase(from, to)) return fs.renameFile(dir + from, dir + to);
  // Renaming "a.txt" to "A.TXT" goes through "A.TXT.mvr-rename", with "~" appended until no entry
  // has that name, so the first step does not land on an existing file.
  std::string passing = to + ".mvr-rename";
  while (fs.kind(dir + passing) != FileKind::Missing) passing += "~";
  WriteResult r = fs.renameFile(dir + from, dir + passing);
  if (!r) return r;
  r = fs.renameFile(dir + passing, dir + to);
  // The name goes back if it can; the first failure is the one reported.
  if (!r) static_cast<void>(fs.renameFile(dir + passing, dir + from));
  return r;
}

}  // namespace

BrowseStep editEntry(BrowserSession& session) {
  Program& program = session.program;
  ListingEntry& entry = *session.current();
  auto host = entryHostPath(session, entry);
  // Checked before the screen is cleared, so a refusal leaves the listing in view.
  if (entry.isDirectory || !host) return refuse(program);
  ProgramState& s = program.state;
  program.console.setNormal();
  program.console.clearScreen();
  if (s.editorCommand.empty()) s.editorCommand = defaultEditor(program.env);
  // The path is quoted as one shell word; the editor command is not, so it can carry its own
  // arguments.
  ShellResult r = runCommand(program, s.editorCommand + " " + shellQuote(*host));
  program.console.clearScreen();
  // The editor may have left anything on the screen, so all of it is drawn again, with the cursor
  // back on entry 0. The error message has to come after this, or the drawing could wipe it out.
  showListingFromTop(session);
  if (!r.started) {
    showBrowserMessage(program, tailToWidth("Editor not started: " + s.editorCommand, 47) +
                                    "   [any key to continue] ");
  }
  return BrowseStep::Keys;
}

BrowseStep deleteEntry(BrowserSession& session) {
  Program& program = session.program;
  ListingEntry& entry = *session.current();
  Key k = askOnBottomRow(program, "Delete: " + tailToWidth(entryFullName(session, entry), 54) +
                                      " - confirm: [y]es ! ");
  drawBottomRows(program);
  if (k.letter() != 'y') return BrowseStep::Keys;
  // The path check comes first and short-circuits: a name that leads to another file is refused
  // before removeFile is called.
  if (!entryHostPath(session, entry) || !program.fs.removeFile(entryFullName(session, entry)))
    return refuse(program);
  // The entry stays in the listing, marked, so the places of the others do not shift under the
  // cursor.
  entry.deleted = true;
  return BrowseStep::Keys;
}

BrowseStep renameEntry(BrowserSession& session) {
  Program& program = session.program;
  Console& c = program.console;
  ListingEntry& entry = *session.current();
  c.beep(400);
  c.setNormal();
  clearBottomRow(program);
  c.write("Rename: " + tailToWidth(entryFullName(session, entry), 47));
  std::string name = c.lineInput(" new: ");
  // Tested after the input, so a bad new name, the entries "." and "..", and a name that leads
  // elsewhere all end in the same beep, with nothing renamed.
  if (!validNewName(name) || isDotName(entry.name) || !entryHostPath(session, entry))
    return refuse(program);
  // The line shows the new name only once the file has it.
  WriteResult r = renameIn(program.fs, program.state.pathParts.driveDir, entry.name, name);
  if (r)
    entry.name = name;
  else
    showBrowserMessage(program, "Not renamed: " + r.error + "   [any key to continue] ");
  drawBottomRows(program);
  return BrowseStep::Keys;
}

BrowseStep printEntry(BrowserSession& session) {
  Program& program = session.program;
  ListingEntry& entry = *session.current();
  std::optional<std::string> bytes;
  // Stays without a value when the path check or the read fails; both then show the same message
  // as a printer that fails.
  if (entryHostPath(session, entry)) bytes = program.fs.readFile(entryFullName(session, entry));
  program.console.setNormal();
  clearBottomRow(program);
  std::string text = bytes ? printerText(*bytes) : std::string();
  // An empty file is not sent to the printer and brings no message.
  if (!bytes || (!text.empty() &&
                 program.printer.print(program.state.printerDevice, text) != PrintStatus::Ok)) {
    showBrowserMessage(
        program, "Printer not ready - adjust, and repeat command !      [any key to continue] ");
  }
  drawBottomRows(program);
  return BrowseStep::Keys;
}

}  // namespace mavrino::browser
