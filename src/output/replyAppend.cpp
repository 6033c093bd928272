#include "output/replyAppend.h"

#include <optional>
#include <string>

#include "core/namespaces.h"
#include "core/text.h"
#include "output/browsePick.h"
#include "output/outputMessage.h"
#include "output/targetAppender.h"
#include "output/targetDialog.h"
#include "output/textLines.h"
#include "program/bottomRow.h"
#include "program/splitPath.h"

namespace mavrino::output {

namespace {

// AskAgain comes from a browser left with Escape: the question is repeated with `copyTarget`
// unchanged.
enum class Answer { Append, Leave, AskAgain };

void noTargetName(Program& program) {
  Console& c = program.console;
  c.moveTo(bottomRow(program), 2);
  c.write(std::string(Screen::columns - 1, ' '));
  c.moveTo(bottomRow(program), 2);
  c.write("No name given for target file / edited text not saved !  [any key to go on]");
  c.answerKey();
  c.setNormal();
}

// A typed pattern or directory opens the browser; a typed name is split so
// that the path parts describe it.
Answer takeTypedTarget(Program& program, const std::string& typed) {
  // `typed` must not be empty, since its last character is read.
  ProgramState& s = program.state;
  if (typed.find('*') != std::string::npos || typed.back() == '\\') {
    auto picked = pickFile(program, typed);
    if (!picked) return Answer::AskAgain;
    program.output.copyTarget = *picked;
    return Answer::Append;
  }
  s.pathParts.spec = typed;
  splitPath(program);
  program.output.copyTarget = typed;
  return Answer::Append;
}

Answer askForTarget(Program& program) {
  Console& c = program.console;
  Key k = askKey(program, "Copy to file : " + program.output.copyTarget + " - confirm:[ENTER]");
  if (k == key::Enter) return Answer::Append;
  if (k == key::Escape) {
    c.beep();
    c.setNormal();
    return Answer::Leave;
  }
  c.moveTo(bottomRow(program), 2);
  c.write(std::string(Screen::columns - 1, ' '));
  c.moveTo(bottomRow(program), 2);
  std::string typed = trimBlanks(c.lineInput("New [d:\\path\\]FILENAME for copy: "));
  if (!typed.empty()) return takeTypedTarget(program, program.fs.fromUserInput(typed));
  // Enter on an empty name line keeps the target shown before; without one there is nothing to
  // append to.
  if (!program.output.copyTarget.empty()) return Answer::Append;
  noTargetName(program);
  return Answer::Leave;
}

// Appends the edited text; true when it is done with (appended, or there was
// nothing to append), false when it is still only in the temporary file.
bool appendEditedText(Program& program) {
  program.console.setNormal();
  const std::string& target = program.output.copyTarget;
  const std::string& text = program.output.replyText;
  auto edited = program.fs.readFile(text);
  if (!edited) {
    reportFailure(program, "", text, " cannot be read; nothing appended");
    return true;
  }
  TargetAppender appender(program.fs, target, copyTargetRules(target));
  if (!edited->empty()) appender.add(withLfLineEnds(*edited));
  if (WriteResult written = appender.finish(); !written) {
    // The reason first, so that it stays whole; the target's name is shortened.
    reportFailure(program, written.error + ": ", target, " not appended, kept in " + text);
    return false;
  }
  // The reply is appended; a text that cannot be removed only stays behind.
  static_cast<void>(program.fs.removeFile(text));
  return true;
}

}  // namespace

void appendReply(Program& program) {
  for (;;) {
    Answer answer = askForTarget(program);
    if (answer == Answer::Leave) return;
    if (answer == Answer::Append && appendEditedText(program)) return;
  }
}

}  // namespace mavrino::output
