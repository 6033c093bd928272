/*
 * Settles the editor command and runs it on one file. `chooseEditor` has to succeed first, because
 * `runEditor` puts `editorCommand` in front of the quoted host path without checking it. The
 * command is kept in the program state, so a call that finds it set asks nothing.
 */
#include "output/editorChoice.h"

#include <string_view>

#include "core/namespaces.h"
#include "core/text.h"
#include "output/browsePick.h"
#include "output/outputMessage.h"
#include "program/bottomRow.h"

namespace mavrino::output {

namespace {

// A picked program as a command: its host path, quoted when the shell
// would otherwise split or expand it.
std::string commandFor(const Program& program, const std::string& dosName) {
  std::string path = program.fs.hostPath(dosName).value_or(dosName);
  constexpr std::string_view plain =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/._+-";
  // A path such as "/opt/my ed" holds a blank, which is not in `plain`, so it is quoted;
  // "/usr/bin/vi" stays bare.
  return path.find_first_not_of(plain) == std::string::npos ? path : shellQuote(path);
}

std::string askForEditor(Program& program) {
  Console& c = program.console;
  std::string answer = askLine(program, "", "Enter FULL path\\filename of Editor: ");
  c.setNormal();
  return answer;
}

}  // namespace

bool chooseEditor(Program& program) {
  ProgramState& s = program.state;
  std::string editor = s.editorCommand;
  while (editor.empty()) {
    std::string answer = askForEditor(program);
    // A typed answer is not quoted, so it can carry options; an empty one or one with '*' opens
    // the browser instead.
    if (!answer.empty() && answer.find('*') == std::string::npos) {
      editor = answer;
    } else if (auto picked = pickFile(program, s.pathParts.driveDir)) {
      s.editorCommand = commandFor(program, *picked);
      editor = s.editorCommand;
    } else {
      return false;
    }
  }
  editor = trimBlanks(editor);
  if (editor.empty()) {
    program.console.beep(880);
    return false;
  }
  s.editorCommand = editor;
  return true;
}

void runEditor(Program& program, const std::string& dosFile) {
  auto host = program.fs.hostPath(dosFile);
  if (!host) {
    reportFailure(program, "No such drive: " + dosFile);
    return;
  }
  ShellResult result = runCommand(program, program.state.editorCommand + " " + shellQuote(*host));
  if (!result.started)
    reportFailure(program, "The editor did not start: " + program.state.editorCommand);
}

}  // namespace mavrino::output
