#include "sources/newTargetPrompt.h"

#include <optional>
#include <string>
#include <string_view>

#include "core/namespaces.h"
#include "core/text.h"
#include "program/bottomRow.h"
#include "program/splitPath.h"
#include "reading/openSource.h"
#include "sources/sourceSteps.h"

namespace mavrino::sources {

namespace {

constexpr std::size_t longestTypedPath = 4096;

std::string askTarget(Program& program) {
  Console& c = program.console;
  c.setInverted();
  c.clearRow(bottomRow(program) - 1);
  c.write("Input [d:]\\path\\[filename.ext] *WITH* trailing '\\' backslash !");
  c.setNormal();
  clearBottomRow(program);
  return c.lineInput(" New Target: ", longestTypedPath);
}

// `pathParts.spec` becomes the listing pattern of the directory `dir`
// (written with its trailing backslash), and no source is chosen.
void browseDirectoryNamed(Program& program, const std::string& dir) {
  ProgramState& s = program.state;
  s.pathParts.spec = dir;
  // `splitPath` gets no path of its own, so `spec` must be set before it runs.
  splitPath(program);
  browseSplitDirectory(program);
  s.sourceName.clear();
}

Phase browseAfterBusy(Program& program) {
  showBusy(program, "■■■ ");
  return Phase::Browse;
}

// The next phase for a target, or the error text when it names nothing.
std::optional<Phase> takeTarget(Program& program, const std::string& target,
                                std::string_view& error) {
  ProgramState& s = program.state;
  const HostFs& fs = program.fs;
  if (target.ends_with('\\')) {
    if (!fs.directoryExists(target.substr(0, target.size() - 1))) {
      error = " - no Path with that name ! ";
      return std::nullopt;
    }
    browseDirectoryNamed(program, target);
    return browseAfterBusy(program);
  }
  if (target.ends_with(':')) {
    browseDirectoryNamed(program, target + "\\");
    return Phase::Browse;
  }
  // A mail folder named without a closing backslash is read; with one, listed.
  if (fs.fileExists(target) || isMailFolder(program, target)) {
    s.pathParts.spec = target;
    splitPath(program);
    s.sourceName = target;
    s.pathParts.spec.clear();
    return browseAfterBusy(program);
  }
  if (fs.directoryExists(target)) {
    browseDirectoryNamed(program, target + "\\");
    return browseAfterBusy(program);
  }
  error = " - no File or Path with that name ! ";
  return std::nullopt;
}

void showTargetError(Program& program, const std::string& typed, std::string_view error) {
  Console& c = program.console;
  c.setNormal();
  clearBottomRow(program);
  c.beep();
  c.write(fitTail(typed, Screen::columns - 1 - displayWidth(error)) + std::string(error));
  c.readKey();
}

}  // namespace

Phase newTargetPrompt(Program& program) {
  for (;;) {
    std::string typed = trimBlanks(askTarget(program));
    // Blanks alone count as no answer, like an empty line.
    if (typed.empty()) {
      browseSplitDirectory(program);
      return browseAfterBusy(program);
    }
    std::string_view error;
    if (auto next = takeTarget(program, program.fs.fromUserInput(typed), error)) return *next;
    showTargetError(program, typed, error);
  }
}

}  // namespace mavrino::sources
