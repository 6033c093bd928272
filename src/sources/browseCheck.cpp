// The browse step, which turns patterns into a picked file, and the check
// that the picked file can be read.
#include <optional>

#include "browser/browseDirectory.h"
#include "core/namespaces.h"
#include "program/bottomRow.h"
#include "program/splitPath.h"
#include "reading/openSource.h"
#include "sources/sourceSelection.h"
#include "sources/sourceSteps.h"

namespace mavrino::sources {

namespace {

bool hasWildcard(const std::string& name) {
  return name.find('*') != std::string::npos;
}

// Lets the browser pick a source where a pattern asks for one (outside a
// series). Gives Phase::Browse again for a wildcard source.
std::optional<Phase> pickSource(Program& program) {
  ProgramState& s = program.state;
  PathParts& parts = s.pathParts;
  if (!parts.spec.empty()) {
    if (hasWildcard(parts.spec)) {
      browseDirectory(program);
      s.sourceName = parts.spec;
      parts.spec.clear();
    }
  } else if (s.sourceName.empty()) {
    parts.spec = "*.*";
    s.browserLastPick = 0;
    browseDirectory(program);
    s.sourceName = parts.spec;
  } else if (hasWildcard(s.sourceName)) {
    // The browser lists the whole directory the wildcard name lies in.
    parts.spec = s.sourceName;
    splitPath(program);
    browseSplitDirectory(program);
    s.sourceName.clear();
    return Phase::Browse;
  }
  return std::nullopt;
}

// Only a regular file with at least one byte passes; a FIFO or a device is
// never opened.
bool readsOneByte(const Program& program, const std::string& name) {
  if (program.fs.kind(name) != FileKind::Regular) return false;
  auto file = program.fs.openRead(name);
  char first = 0;
  return file && file->readAt(0, &first, 1) == 1;
}

// Why a named source cannot be read, said before it is offered for
// browsing; nothing for a directory, which is browsed as asked.
std::optional<std::string> unreadableReason(const Program& program, const std::string& name) {
  switch (program.fs.kind(name)) {
    case FileKind::Directory: return std::nullopt;
    case FileKind::Missing:
      return program.fs.isSymbolicLink(name) ? "a link to no file" : "no such file";
    case FileKind::Other: return "not a regular file";
    case FileKind::Regular: break;
  }
  if (!program.fs.fileExists(name)) return "no permission to read";
  if (program.fs.fileSize(name).value_or(0) == 0) return "an empty file";
  return "cannot be read";
}

// A source that failed the check is offered for browsing: a directory is
// listed itself, anything else in the directory that holds it.
void offerForBrowsing(Program& program) {
  ProgramState& s = program.state;
  std::string name = s.sourceName;
  if (program.fs.kind(name) == FileKind::Directory && !name.ends_with('\\')) name += '\\';
  s.pathParts.spec = name;
  splitPath(program);
  browseSplitDirectory(program);
  s.sourceName.clear();
  program.console.setNormal();
  s.seriesFileNo = 0;
  s.seriesKind = 0;
}

}  // namespace

Phase browsePhase(Program& program) {
  ProgramState& s = program.state;
  s.escapeRequested = false;
  if (s.seriesFileNo == 0) {
    if (auto again = pickSource(program)) return *again;
    if (s.escapeRequested) {
      askToExit(program);
      s.escapeRequested = false;
      s.sourceName.clear();
      s.pathParts.spec.clear();
      return Phase::SourcePrompt;
    }
  }
  if (s.sourceName.empty()) {
    browseSplitDirectory(program);
    return Phase::SourcePrompt;
  }
  return Phase::Check;
}

Phase checkPhase(Program& program) {
  ProgramState& s = program.state;
  closeAllFiles(program);
  if (!isMailFolder(program, s.sourceName) && !readsOneByte(program, s.sourceName)) {
    if (auto reason = unreadableReason(program, s.sourceName))
      showMessage(
          program,
          withFittedName("", s.sourceName, ": " + *reason + "  [any key]", Screen::columns - 2),
          true);
    offerForBrowsing(program);
    return Phase::SourcePrompt;
  }
  Console& c = program.console;
  c.setInverted();
  c.clearRow(bottomRow(program) - 1);
  c.write(fitTail(s.sourceName, Screen::columns - 1));
  c.setNormal();
  return Phase::FormatChoice;
}

}  // namespace mavrino::sources
