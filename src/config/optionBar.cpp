/*
 * Shows a row of function keys at the bottom of the screen and runs the one pressed. optionBar
 * draws the bar, reads a key and looks it up in barKeys, whose action changes the state and says
 * whether the bar stays. The bar is redrawn from the state on each round, so a switched option
 * shows at once. The same table supplies the key descriptions.
 */
#include "config/optionBar.h"

#include <algorithm>
#include <array>

#include "config/configEditor.h"
#include "core/keys.h"
#include "core/namespaces.h"
#include "core/text.h"
#include "output/copyPrint.h"
#include "page/drawPage.h"
#include "program/bottomRow.h"
#include "program/startUp.h"

namespace mavrino::config {

namespace {

void drawBar(const Program& program) {
  const ProgramState& s = program.state;
  Console& c = program.console;
  int row = bottomRow(program);
  c.moveTo(row, 1);
  c.setInverted();
  c.write(std::string(80, ' '));
  c.moveTo(row, 2);
  c.write("F1:Header:");
  c.moveTo(row, 12);
  c.write(s.showFullHeader ? "ON" : "OFF");
  c.moveTo(row, 16);
  c.write("F2:Type:" + std::string(14, ' '));
  c.moveTo(row, 24);
  // The name has columns 24 to 37; a longer one is cut before it runs into F3 at column 38.
  c.write(cutToWidth(barName(s.format), 14));
  c.moveTo(row, 38);
  c.write("F3:Invert Scr. F8:Configure  F9:Lpt1 [ESC]");
  c.setNormal();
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
  // With no lines there is nothing to print, so the user is not asked for a printer.
  if (text.empty()) return;
  // Port 0 means no printer is configured. s refers to the live state, so a device set while
  // asking is the one used below.
  if (s.printerPort == 0 && !askForPrinter(program)) {
    program.console.beep();
    return;
  }
  if (program.printer.print(s.printerDevice, text) != PrintStatus::Ok) program.console.beep();
}

enum class After { Stay, Leave };

struct BarKey {
  const Key& key;
  After (*action)(Program&);
  std::string_view description;  // as the guide's line for the key begins
};

const auto barKeys = std::to_array<BarKey>({
    {key::F1,
     [](Program& p) {
       p.state.showFullHeader = !p.state.showFullHeader;
       return After::Stay;
     },
     "Full header on or off"},
    {key::F2,
     [](Program& p) {
       selectFormat(p.state, nextFormat(p.state.format));
       return After::Stay;
     },
     "The next format"},
    {key::F3,
     [](Program& p) {
       p.state.screenInverted = !p.state.screenInverted;
       applyScreenInversion(p);
       return After::Stay;
     },
     "Invert the screen colours."},
    {key::F8,
     [](Program& p) {
       configEditor(p);
       return After::Leave;
     },
     "The configuration editor"},
    {key::F9,
     [](Program& p) {
       printShownLines(p);
       return After::Leave;
     },
     "Print the marked lines, or the lines of the item as shown"},
    {key::Escape, [](Program&) { return After::Leave; }, "Close the bar."},
});

}  // namespace

void optionBar(Program& program) {
  for (;;) {
    drawBar(program);
    Key k = program.console.readKey();
    for (const BarKey& b : barKeys) {
      // A key without an entry only causes a redraw. After Stay the search runs on but finds no
      // second match, as each key stands once in the table.
      if (b.key == k && b.action(program) == After::Leave) return;
    }
  }
}

std::vector<DescribedKey> optionBarKeys() {
  return describedKeys(barKeys);
}

}  // namespace mavrino::config
