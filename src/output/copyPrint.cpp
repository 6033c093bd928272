// Copy appends the block to the target the dialog confirmed; print sends it
// to `printerDevice`. A successful output consumes the marks.
#include "output/copyPrint.h"

#include <string>

#include "core/namespaces.h"
#include "core/text.h"
#include "output/outputBlock.h"
#include "output/outputMessage.h"
#include "output/targetAppender.h"
#include "output/targetDialog.h"
#include "output/textLines.h"
#include "program/bottomRow.h"

namespace mavrino::output {

namespace {

// What opening a device for writing tells: a print queue has a spooler, any
// other name is a file that can be appended to.
bool deviceReady(Program& program, const std::string& device) {
  if (trimBlanks(device).empty()) return false;
  if (auto queue = Printer::queueName(device))
    return program.printer.spoolerFor(*queue).has_value();
  return program.fs.canAppend(program.fs.fromUserInput(trimBlanks(device)), WriteRules::device())
      .ok;
}

void outputDone(Program& program) {
  ProgramState& s = program.state;
  if (s.marksActive) {
    s.markTop = 0;
    s.markEnd = 0;
    s.marksActive = false;
  }
}

}  // namespace

bool askForPrinter(Program& program) {
  Console& c = program.console;
  std::string device =
      askLine(program, "", "No printer configured - type device (LPTn:/COMn:/PRN) ==> ");
  c.setNormal();
  if (!deviceReady(program, device)) return false;
  program.state.printerDevice = device;
  program.state.printerPort = 1;
  return true;
}

namespace {

bool print(Program& program) {
  ProgramState& s = program.state;
  if ((s.printerPort == 0 && !askForPrinter(program)) || !deviceReady(program, s.printerDevice)) {
    program.console.beep();
    return false;
  }
  const OutputBlock block = copyBlock(s);
  auto text = blockText(program, block);
  // A whole item keeps its lines but not its line ends: a printer needs each
  // line ended, and a bare CR would print the next line over it.
  if (text && !block.marked) *text = withLfLineEnds(*text);
  if (!text) {
    reportFailure(program, "Print failed, the source file cannot be read; nothing printed");
    return false;
  }
  if (program.printer.print(s.printerDevice, *text) != PrintStatus::Ok) {
    reportFailure(program, "Print failed, printer not ready: " + s.printerDevice);
    return false;
  }
  outputDone(program);
  return true;
}

bool copy(Program& program) {
  ProgramState& s = program.state;
  if (!chooseCopyTarget(program)) return false;
  const std::string& name = program.output.copyTarget;
  TargetAppender target(program.fs, name, copyTargetRules(name));
  auto sink = [&](std::string_view piece) { return target.add(piece); };
  if (writeBlock(program, copyBlock(s), sink) == OutputResult::SourceUnreadable) {
    target.undo();
    reportFailure(program, "Copy failed, the source file cannot be read; nothing appended");
    return false;
  }
  if (WriteResult written = target.finish(); !written) {
    reportFailure(program, "Nothing appended to ", name, ": " + written.error);
    return false;
  }
  outputDone(program);
  return true;
}

}  // namespace

bool copyOrPrint(Program& program, Command command) {
  if (command != Command::Copy && command != Command::Print) return false;
  const bool done = command == Command::Print ? print(program) : copy(program);
  drawStatusLine(program);
  return done;
}

}  // namespace mavrino::output
