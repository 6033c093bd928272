#include "browser/pathList.h"

#include "browser/browserPrompts.h"
#include "core/namespaces.h"
#include "core/text.h"
#include "program/bottomRow.h"

namespace mavrino::browser {

namespace {

// The lines of the list, blanks trimmed and host paths in the DOS form;
// nothing when there is no list or it holds no line at all.
std::optional<std::vector<std::string>> readPathList(const Program& program) {
  std::string name = pathListName(program);
  if (!program.fs.fileExists(name)) return std::nullopt;
  auto bytes = program.fs.readFile(name);
  if (!bytes || bytes->empty()) return std::nullopt;
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < bytes->size(); ++i) {
    char ch = (*bytes)[i];
    if (ch != '\r' && ch != '\n') {
      line += ch;
      continue;
    }
    if (ch == '\r' && i + 1 < bytes->size() && (*bytes)[i + 1] == '\n') ++i;
    lines.push_back(program.fs.fromUserInput(trimBlanks(line)));
    line.clear();
  }
  if (!line.empty()) lines.push_back(program.fs.fromUserInput(trimBlanks(line)));
  return lines;
}

}  // namespace

std::string pathListName(const Program& program) {
  return program.state.pathParts.driveDir + "PATHLIST.MVR";
}

void pathListDefault(Program& program) {
  std::string& target = program.browser.browserCopyTarget;
  if (!target.empty()) return;
  if (auto lines = readPathList(program)) {
    for (const auto& line : *lines) {
      if (!line.empty()) {
        target = line;
        return;
      }
    }
  }
  target = program.state.pathParts.driveDir;
}

void pathListChoose(Program& program) {
  Console& c = program.console;
  auto lines = readPathList(program);
  if (!lines) {
    c.beep();
    return;
  }
  for (std::size_t i = 0;; i = (i + 1) % lines->size()) {
    showHintedPrompt(program, "next:[any key] select:[ENTER]", 43, Pair::Normal);
    c.write((*lines)[i] + " ");
    Key k = c.answerKey();
    if (k == key::Enter) program.browser.browserCopyTarget = (*lines)[i];
    if (k == key::Enter || k == key::Escape) return;
  }
}

void pathListAdd(Program& program) {
  const std::string name = pathListName(program);
  // A list ended by hand without a line end gets one first, so the new line
  // does not run into the last.
  bool unended = false;
  if (program.fs.fileExists(name)) {
    auto bytes = program.fs.readFile(name);
    unended = bytes && !bytes->empty() && bytes->back() != '\n' && bytes->back() != '\r';
  }
  WriteResult r =
      program.fs.appendFile(name, (unended ? "\n" : "") + program.browser.browserCopyTarget + "\n",
                            WriteRules::defaultName());
  if (r) {
    program.console.beep(400);
    return;
  }
  showBrowserMessage(program, "PATHLIST.MVR not written: " + r.error + "   [any key to continue] ");
}

}  // namespace mavrino::browser
