#include "program/splitPath.h"

#include "core/namespaces.h"
#include "core/text.h"
#include "platform/HostFs.h"
#include "program/Program.h"

namespace mavrino::program {

namespace {

// The current directory as "\DIR\SUB\" ("\" for the root).
std::string currentDirAsDir(const HostFs& fs) {
  std::string cur = trimBlanks(fs.currentDirectory());
  if (cur.empty()) return "\\";
  if (cur.front() != '\\') cur.insert(0, "\\");
  if (cur.back() != '\\') cur += '\\';
  return cur;
}

}  // namespace

void splitPath(PathParts& parts, const HostFs& fs) {
  std::string spec = parts.spec;
  parts.drive.clear();
  parts.dir.clear();
  parts.root.clear();
  parts.ext.clear();
  parts.driveDir.clear();

  if (auto colon = spec.find(':'); colon != std::string::npos) {
    parts.drive = spec.substr(0, colon + 1);
    spec.erase(0, colon + 1);
  }
  for (auto p = spec.find('\\'); p != std::string::npos; p = spec.find('\\')) {
    parts.dir += spec.substr(0, p + 1);
    spec.erase(0, p + 1);
  }
  if (auto dot = spec.find('.'); dot != std::string::npos) {
    parts.root = spec.substr(0, dot);
    parts.ext = spec.substr(dot + 1);
  } else {
    parts.root = spec;
  }
  if (parts.root.empty()) parts.root = "*";
  if (parts.ext.empty()) parts.ext = "*";

  // Only the current drive has a current directory; another drive named
  // without a directory is taken from its root.
  bool otherDrive = !parts.drive.empty() &&
                    !equalsIgnoreCase(parts.drive, std::string(1, fs.currentDrive()) + ":");
  std::string here = otherDrive ? std::string("\\") : currentDirAsDir(fs);
  if (parts.drive.empty()) parts.drive = std::string(1, fs.currentDrive()) + ":";
  if (parts.dir.empty()) {
    parts.dir = here;
  } else if (parts.dir.front() != '\\') {
    // A relative directory lies below the current one, as opening it would find it.
    parts.dir = here + parts.dir;
  }
  parts.driveDir = parts.drive + parts.dir;
  parts.spec = spec;
}

void splitPath(Program& program) {
  splitPath(program.state.pathParts, program.fs);
}

}  // namespace mavrino::program
