/*
 * Turns the pattern in `pathParts.spec` into a listing, and an opened entry into a new pattern or
 * a final name. Changing the directory only rewrites `spec` and returns `Rebuild`; the browser
 * loop then has `listSpecDirectory` read it. A pick leaves the full name in `spec` and records
 * position, directory and name, from which `replayLastPick` finds the entry again in a later
 * listing.
 */
#include "browser/browserNavigation.h"

#include <string>
#include <vector>

#include "browser/browserScreen.h"
#include "browser/fileCommands.h"
#include "browser/sortListing.h"
#include "core/namespaces.h"
#include "core/text.h"
#include "platform/mailFolder.h"
#include "program/bottomRow.h"
#include "program/splitPath.h"

namespace mavrino::browser {

namespace {

// "." and ".." steps of a directory resolved, so that the directory line
// names the listed directory and going up from it goes up.
std::string resolveDots(const std::string& dir) {
  // Begins at 1, past the leading backslash. "\A\.\B\..\C\" keeps A, adds and drops B, then adds
  // C, giving "\A\C\" as the result. A ".." at the root has nothing to drop, and doubled
  // backslashes give empty parts that are skipped.
  std::vector<std::string> parts;
  std::size_t start = 1;
  while (start < dir.size()) {
    std::size_t end = dir.find('\\', start);
    if (end == std::string::npos) end = dir.size();
    std::string part = dir.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string out = "\\";
  for (const auto& part : parts) out += part + "\\";
  return out;
}

}  // namespace

void listSpecDirectory(BrowserSession& session) {
  Program& program = session.program;
  ProgramState& s = program.state;
  PathParts& p = s.pathParts;
  p.spec = trimBlanks(program.fs.fromUserInput(trimBlanks(p.spec)));
  splitPath(program);
  // Has to precede `driveDir`, which `goUp` shortens as text: from "C:\A\..\" it would only get
  // back to "C:\A\" and not above it.
  p.dir = resolveDots(p.dir);
  p.driveDir = p.drive + p.dir;
  p.spec = p.driveDir + "*.*";
  auto listing = readListing(program.fs, p.driveDir);
  // A directory that cannot be read is shown as an empty listing.
  session.listing = listing ? std::move(*listing) : Listing{};
  session.details = detailLookup(program.fs, p.driveDir);
  // Reset before the early return below, since the session is used again for each directory and
  // would keep the mark of the one before.
  session.unsortedFrom = SIZE_MAX;
  if (program.browser.browserSortKey.empty()) return;
  // Only the entries of the first screen wait for the sort, unless the
  // cursor goes back to the entry picked last, which may lie anywhere.
  const bool replay = program.state.browserLastPick > 0;
  // Three columns are shown, so with 20 rows the first 60 entries are asked for.
  const std::size_t first =
      replay ? SIZE_MAX : static_cast<std::size_t>(3 * session.rowsPerColumn());
  const std::size_t placed =
      sortListing(session.listing, program.browser.browserSortKey, session.details, first);
  // Fewer entries in place than listed means the rest still waits for `finishSort`.
  if (placed < session.listing.size()) session.unsortedFrom = placed;
}

void finishSort(BrowserSession& session) {
  if (session.unsortedFrom == SIZE_MAX) return;
  sortListingFrom(session.listing, session.program.browser.browserSortKey, session.unsortedFrom);
  session.unsortedFrom = SIZE_MAX;
}

void goUp(std::string& driveDir) {
  // The closing backslash goes first, or the loop would stop on it at once. From "C:\" the loop
  // then finds no other backslash and empties the text.
  if (!driveDir.empty()) driveDir.pop_back();
  while (!driveDir.empty() && driveDir.back() != '\\') driveDir.pop_back();
}

namespace {

BrowseStep changeDirectory(BrowserSession& session, const std::string& spec) {
  Program& program = session.program;
  program.state.pathParts.spec = spec;
  program.console.setNormal();
  clearBottomRow(program);
  return BrowseStep::Rebuild;
}

}  // namespace

BrowseStep openEntry(BrowserSession& session) {
  ListingEntry* e = session.current();
  // The directory line and an empty listing have no entry, so Enter opens the dialog there.
  if (e == nullptr) return BrowseStep::Dialog;
  Program& program = session.program;
  PathParts& p = program.state.pathParts;
  if (!e->deleted && isDotName(e->name)) {
    std::string up = p.driveDir;
    goUp(up);
    // Above the root there is nothing, so the root is listed again.
    if (up.empty()) up = p.drive + "\\";
    return changeDirectory(session, up + "*.*");
  }
  // A dashed line names no file, and a name the DOS form cannot hold would lead elsewhere.
  if (e->deleted || !entryHostPath(session, *e)) {
    program.console.beep();
    return BrowseStep::Keys;
  }
  if (e->isDirectory) return changeDirectory(session, p.driveDir + e->name + "\\*.*");
  p.spec = p.driveDir + e->name;
  // Kept for the next listing. Position 0 asks for no replay, and a new listing starts on entry 0
  // anyway.
  program.state.browserLastPick = session.cursor;
  program.browser.lastPickDir = p.driveDir;
  program.browser.lastPickName = e->name;
  return BrowseStep::Leave;
}

BrowseStep openMailFolder(BrowserSession& session) {
  ListingEntry* e = session.current();
  Program& program = session.program;
  PathParts& p = program.state.pathParts;
  // The tests before `entryHostPath` also keep a null entry from being dereferenced.
  auto host = e != nullptr && e->isDirectory && !e->deleted && !isDotName(e->name)
                  ? entryHostPath(session, *e)
                  : std::nullopt;
  if (!host || mailFolderKind(*host) == MailFolder::None) {
    program.console.beep();
    return BrowseStep::Keys;
  }
  // Without "\*.*", so the caller gets the folder itself and not a pattern to list.
  p.spec = p.driveDir + e->name;
  program.state.browserLastPick = session.cursor;
  program.browser.lastPickDir = p.driveDir;
  program.browser.lastPickName = e->name;
  return BrowseStep::Leave;
}

void replayLastPick(BrowserSession& session) {
  Program& program = session.program;
  std::int64_t t = program.state.browserLastPick;
  if (t <= 0) return;
  // Cleared at once, so that the next directory listed in this session does not move the cursor
  // again.
  program.state.browserLastPick = 0;
  // In the same directory the name counts more than the position: a file picked as entry 12 is
  // found as 14 after two new ones sort before it. If the name is gone, or the directory is
  // another, the old position is used, limited by `placeCursor`.
  if (program.browser.lastPickDir == program.state.pathParts.driveDir) {
    for (std::int64_t k = 0; k < session.count(); ++k) {
      if (session.listing[static_cast<std::size_t>(k)].name == program.browser.lastPickName) {
        t = k;
        break;
      }
    }
  }
  placeCursor(session, t);
}

}  // namespace mavrino::browser
