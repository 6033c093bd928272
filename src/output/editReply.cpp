// F5: the reply job hands the marked lines (or the whole item) to the
// editor in "mvr-temp.$$$" and appends the edited text to a target; the
// target job opens the target itself in the editor.
#include "output/editReply.h"

#include <string>

#include "core/namespaces.h"
#include "core/text.h"
#include "output/browsePick.h"
#include "output/editorChoice.h"
#include "output/outputBlock.h"
#include "output/outputMessage.h"
#include "output/replyAppend.h"
#include "output/targetDialog.h"
#include "program/bottomRow.h"

namespace mavrino::output {

namespace {

enum class Job { None, Reply, Target };

Job askForJob(Program& program) {
  Key k = askKey(program,
                 "EDIT/COPY marked lines or whole item: [ENTER] - Edit TARGET file: [other key]");
  program.console.setNormal();
  if (k == key::Escape) return Job::None;
  return k == key::Enter ? Job::Reply : Job::Target;
}

// The marks are used up only once their lines are safely in the file.
bool writeTempFile(Program& program) {
  ProgramState& s = program.state;
  const OutputBlock block = editBlock(s);
  // A decoded mail item is replied to as shown, not as its base64.
  const OutputBlock lines =
      !block.marked && program.reader.mailDecoded ? OutputBlock{true, 1, s.itemLineCount} : block;
  auto text = blockText(program, lines);
  if (!text) {
    reportFailure(program, "Nothing to edit: the source file cannot be read");
    return false;
  }
  // A name planted here by someone else sends the text to the private directory.
  std::string& name = program.output.replyText;
  name = replyTempName;
  WriteResult written = program.fs.replaceFile(name, *text, WriteRules::temporaryFile());
  std::string notHere;
  if (!written) {
    if (auto own = privateTemporary(program, replyTempName)) {
      notHere = whyNotThere(std::string(replyTempName) + " here", written.error);
      name = *own;
      written = program.fs.replaceFile(name, *text, WriteRules::temporaryFile());
    }
  }
  if (!written) {
    reportFailure(program, "", name, " cannot be written: " + written.error);
    return false;
  }
  // The editor shows the text, but not why it is not here: that is said first.
  if (!notHere.empty())
    showMessage(program,
                withFittedName(notHere + ": in ", name, "  [any key]", Screen::columns - 1));
  if (block.marked) {
    s.markTop = 0;
    s.markEnd = 0;
  }
  return true;
}

void replyJob(Program& program) {
  if (!chooseEditor(program) || !writeTempFile(program)) return;
  runEditor(program, program.output.replyText);
  appendReply(program);
}

// The target to edit: `copyTarget`, a typed name, or one picked in the browser.
bool chooseEditTarget(Program& program) {
  Console& c = program.console;
  showPrompt(program, "Edit " + program.output.copyTarget);
  std::string typed = trimBlanks(c.lineInput(" [ENTER]  or:<F-name> : "));
  c.setNormal();
  if (!typed.empty()) {
    typed = program.fs.fromUserInput(typed);
    if (typed.find('*') != std::string::npos || typed.back() == '\\') {
      auto picked = pickFile(program, typed);
      if (!picked) return false;
      typed = *picked;
    }
    program.output.copyTarget = typed;
  }
  if (program.output.copyTarget.empty()) program.output.copyTarget = defaultCopyTarget(program);
  return true;
}

void targetJob(Program& program) {
  if (!chooseEditor(program) || !chooseEditTarget(program)) return;
  runEditor(program, program.output.copyTarget);
}

}  // namespace

void editItem(Program& program) {
  switch (askForJob(program)) {
    case Job::Reply: replyJob(program); break;
    case Job::Target: targetJob(program); break;
    case Job::None: break;
  }
  drawStatusLine(program);
}

}  // namespace mavrino::output
