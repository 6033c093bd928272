#include "output/keepList.h"

#include <string_view>

#include "core/namespaces.h"
#include "output/textLines.h"
#include "program/bottomRow.h"

namespace mavrino::output {

std::string keepListName(const Program& program) {
  return program.state.pathParts.driveDir + "KEEPLIST.MVR";
}

namespace {

// Shows one line; true when the key asks for the next one.
bool offerLine(Program& program, const std::string& line) {
  Console& c = program.console;
  showHintedPrompt(program, "next:[any key] select:[ENTER]", 43);
  c.write(line + " ");
  Key k = c.answerKey();  // an extended key asks for one next line
  if (k == key::Enter) program.output.copyTarget = line;
  return k != key::Enter && k != key::Escape;
}

}  // namespace

std::optional<std::vector<std::string>> readKeepList(const Program& program) {
  auto bytes = program.fs.readFile(keepListName(program));
  if (!bytes) return std::nullopt;
  return splitLines(*bytes);
}

WriteResult addToKeepList(const Program& program, const std::string& name) {
  // A last line without its end must not run into the new one.
  auto old = program.fs.readFile(keepListName(program));
  bool openLine = old && !old->empty() && old->back() != '\n' && old->back() != '\r';
  return program.fs.appendFile(keepListName(program), (openLine ? "\n" : "") + name + "\n",
                               WriteRules::defaultName());
}

void pickFromKeepList(Program& program) {
  for (;;) {
    auto lines = readKeepList(program);
    if (!lines || lines->empty()) {
      program.console.beep();
      return;
    }
    for (const auto& line : *lines) {
      if (!offerLine(program, line)) return;
    }
  }
}

}  // namespace mavrino::output
