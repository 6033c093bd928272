#include "sources/sourceSteps.h"

#include "core/text.h"

void askToExit(Program& program) {
  showPrompt(program, "[ESC] to exit MAVRINO, any other key to continue ");
  std::string k = program.console.readKey();
  program.console.setNormal();
  if (k == "\x1b") endProgram(program);
}

std::string allFilesOf(std::string_view driveDir) { return std::string(driveDir) + "*.*"; }

void browseSplitDirectory(Program& program) {
  PathParts& parts = program.state.pathParts;
  parts.spec = allFilesOf(parts.driveDir);
}

Phase readStep(Program& program) {
  showBusy(program);
  const ProgramState& s = program.state;
  if (s.sourceName.empty()) return Phase::SourcePrompt;
  return s.htmlMode != 0 ? Phase::HtmlCheck : Phase::Read;
}

std::string fitTail(std::string_view name, std::size_t columns) {
  Charset cs = charsetOf(name);
  if (displayWidth(name, cs) <= columns) return std::string(name);
  std::string tail(name);
  auto isContinuation = [&](std::size_t i) {
    return cs == Charset::Utf8 && (static_cast<unsigned char>(tail[i]) & 0xC0) == 0x80;
  };
  while (!tail.empty() && displayWidth(tail, cs) + 2 > columns) {
    std::size_t n = 1;
    while (n < tail.size() && isContinuation(n)) ++n;
    tail.erase(0, n);
  }
  return ".." + tail;
}
