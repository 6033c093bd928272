#include "output/targetDialog.h"

#include <string>

#include "core/namespaces.h"
#include "core/text.h"
#include "output/keepList.h"
#include "output/outputMessage.h"
#include "output/targetEditor.h"
#include "program/bottomRow.h"

namespace mavrino::output {

namespace {

constexpr int legendColumn = 47;

void askForKey(Program& program) {
  showHintedPrompt(program, "[ENTER] [TAB] [<--] [SP] [+] [ESC]", legendColumn);
}

// The name in the field before the legend: "…" and its end when it is
// longer, so the legend stays readable.
std::string inField(std::string_view label, const std::string& name) {
  const auto room = static_cast<std::size_t>(legendColumn - 2 - 1) - label.size();
  if (displayWidth(name) <= room) return name;
  return "…" + lastColumns(name, room - 1);
}

// The reason, when the system gave one, follows the words of the refusal.
void refuseTarget(Program& program, const std::string& reason = "") {
  Console& c = program.console;
  c.beep();
  clearBottomRow(program);
  c.write(
      cutToWidth("Bad target File/Path (or printer not ready) ! " + reason, Screen::columns - 2));
  c.answerKey();
  clearBottomRow(program);
}

// A typed name without a drive or directory goes where the last split path points.
void typeNewTarget(Program& program) {
  Console& c = program.console;
  clearBottomRow(program);
  std::string typed = program.fs.fromUserInput(c.lineInput("New [d:\\path\\]Filename for copy: "));
  if (typed.find(':') == std::string::npos && typed.find('\\') == std::string::npos)
    typed = program.state.pathParts.driveDir + typed;
  program.output.copyTarget = typed;
}

void keepTarget(Program& program) {
  WriteResult added = addToKeepList(program, program.output.copyTarget);
  if (added)
    program.console.beep(400);
  else
    reportFailure(program, "KEEPLIST.MVR not extended (" + added.error + ")" +
                               (program.state.pathParts.driveDir.empty()
                                    ? std::string()
                                    : " in " + program.state.pathParts.driveDir));
}

// Refuses a bad name before anything is opened, then opens it for appending.
bool targetOpens(Program& program) {
  const std::string& target = program.output.copyTarget;
  if (badTargetName(target)) {
    refuseTarget(program);
    return false;
  }
  if (WriteResult opens = program.fs.canAppend(target, copyTargetRules(target)); !opens) {
    refuseTarget(program, opens.error);
    return false;
  }
  return true;
}

}  // namespace

bool badTargetName(const std::string& target) {
  return target.empty() || target.back() == '\\' || target.back() == ':';
}

WriteRules copyTargetRules(const std::string& target) {
  std::size_t cut = target.find_last_of("\\:");
  std::string_view last = std::string_view(target).substr(cut == std::string::npos ? 0 : cut + 1);
  if (equalsIgnoreCase(last, defaultTargetName)) return WriteRules::defaultName();
  // A typed name may be a device (/dev/null, a terminal), as a printer may.
  WriteRules typed = WriteRules::userFile();
  typed.anyKind = true;
  return typed;
}

std::string defaultCopyTarget(const Program& program) {
  if (auto lines = readKeepList(program)) {
    for (const auto& line : *lines)
      if (!line.empty()) return line;
  }
  return program.state.pathParts.driveDir + defaultTargetName;
}

namespace {

// The dialog on `copyTarget`; `label` says what Enter will do with it and
// `accept` checks the confirmed name.
bool runTargetDialog(Program& program, std::string_view label, bool (*accept)(Program&),
                     bool scrolls = false) {
  Console& c = program.console;
  // The PC gives an extended key as NUL and its code, two keys that the
  // dialog refuses one after the other.
  bool codePending = false;
  for (;;) {
    askForKey(program);
    if (program.output.copyTarget.empty()) program.output.copyTarget = defaultCopyTarget(program);
    const std::string& target = program.output.copyTarget;
    c.write(std::string(label) + (scrolls ? inField(label, target) : target));
    if (codePending) {
      codePending = false;
      c.beep();
      continue;
    }
    Key k = c.readKey();
    if (k == key::Escape) return false;
    if (k == key::Backspace) {
      editTargetName(program);
    } else if (k == key::Plus) {
      keepTarget(program);
    } else if (k == key::Space) {
      typeNewTarget(program);
    } else if (k == key::Tab) {
      pickFromKeepList(program);
    } else if (k == key::Enter) {
      if (accept(program)) return true;
    } else {
      codePending = k.isExtended();
      c.beep();
    }
  }
}

bool nameAccepted(Program& program) {
  if (!badTargetName(program.output.copyTarget)) return true;
  refuseTarget(program);
  return false;
}

}  // namespace

bool chooseCopyTarget(Program& program) {
  return runTargetDialog(program, "Append to: ", targetOpens);
}

bool chooseSaveTarget(Program& program, std::string& target) {
  // The dialog and its helpers work on `copyTarget`, which stays the copy's.
  std::swap(program.output.copyTarget, target);
  bool chosen = runTargetDialog(program, "Save to: ", nameAccepted, true);
  std::swap(program.output.copyTarget, target);
  return chosen;
}

}  // namespace mavrino::output
