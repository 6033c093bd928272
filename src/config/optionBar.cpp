#include "config/optionBar.h"

#include <algorithm>

#include "config/configEditor.h"
#include "config/formatSelection.h"
#include "core/keys.h"
#include "core/startUp.h"
#include "core/text.h"
#include "output/copyPrint.h"
#include "viewer/drawPage.h"

namespace {

// The bar's own names of the formats; with no flag set the name is left.
void setBarFormatName(ProgramState& s) {
  if (s.modeNewsMail == 1) s.formatName = "Newsgroup";
  if (s.modeFileSeries == 1) s.formatName = "File-Series";
  if (s.htmlMode != 0) s.formatName = "Html/ASCII";
  if (s.modeFuzzyMail == 1) s.formatName = "Mail/headed";
}

void drawBar(Program& program) {
  ProgramState& s = program.state;
  Console& c = program.console;
  int row = bottomRow(program);
  c.moveTo(row, 1);
  c.setInverted();
  c.write(std::string(80, ' '));
  c.moveTo(row, 2);
  c.write("F1:Header:");
  c.moveTo(row, 12);
  c.write(s.showFullHeader == 1 ? "ON" : "OFF");
  c.moveTo(row, 16);
  c.write("F2:Type:" + std::string(14, ' '));
  setBarFormatName(s);
  c.moveTo(row, 24);
  c.write(cutToWidth(s.formatName, 14));
  c.moveTo(row, 38);
  c.write("F3:Invert Scr. F8:Configure  F9:Lpt1 [ESC]");
  c.setNormal();
}

// News/Mail, poor-format mail, file series, Html/ASCII, and round again.
void nextFormat(ProgramState& s) {
  if (s.modeNewsMail == 1) {
    selectFormat(s, SourceFormat::FuzzyMail);
  } else if (s.modeFuzzyMail == 1) {
    selectFormat(s, SourceFormat::FileSeries);
  } else if (s.modeFileSeries == 1) {
    selectFormat(s, SourceFormat::Html);
  } else {
    selectFormat(s, SourceFormat::NewsMail);
  }
}

// The marked lines (or the shown item) as full 80-column lines.
void printShownLines(Program& program) {
  const ProgramState& s = program.state;
  std::int64_t first = 1;
  std::int64_t last = s.itemLineCount;
  if (s.markTop != 0) {
    first = s.markTop;
    last = std::max(s.markEnd, s.markTop);
  }
  std::string text;
  for (std::int64_t n = first; n <= last; ++n) text += padToWidth(itemLine(program, n), 80) + "\n";
  if (text.empty()) return;
  if (s.printerPort == 0 && !askForPrinter(program)) {
    program.console.beep();
    return;
  }
  if (program.printer.print(s.printerDevice, text) != PrintStatus::Ok) program.console.beep();
}

}  // namespace

void optionBar(Program& program) {
  ProgramState& s = program.state;
  for (;;) {
    drawBar(program);
    std::string k = program.console.readKey();
    if (k == std::string(1, key::Escape)) return;
    switch (extendedCode(k)) {
      case key::F1: s.showFullHeader = s.showFullHeader == 1 ? 0 : 1; break;
      case key::F2: nextFormat(s); break;
      case key::F3:
        s.screenInverted = s.screenInverted == 1 ? 0 : 1;
        applyScreenInversion(program);
        break;
      case key::F8: configEditor(program); return;
      case key::F9: printShownLines(program); return;
      default: break;
    }
  }
}
