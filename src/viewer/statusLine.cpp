/*
 * Fills the bottom row with inverted blanks, then writes the position, the format name and the
 * source name over them from left to right. The key hint has a fixed column, so the source name
 * gets only the room left before it.
 */
#include "viewer/statusLine.h"

#include "core/text.h"

namespace {

// The last flag that is set names the format.
void setFormatName(ProgramState& s) {
  // With no flag set, `formatName` keeps its earlier value.
  if (s.modeNewsMail == 1) s.formatName = "News/Mail";
  if (s.modeFileSeries == 1) s.formatName = "File-Series";
  if (s.htmlMode != 0) s.formatName = "Html/ASCII";
  if (s.modeFuzzyMail == 1) s.formatName = "Mail/fuzzy";
}

// The ten characters of the hint take columns 71 to 80.
constexpr int keysColumn = 71;

}  // namespace

void drawStatusLine(Program& program) {
  ProgramState& s = program.state;
  Console& c = program.console;
  setFormatName(s);
  c.moveTo(bottomRow(program), 1);
  c.setInverted();
  c.write(std::string(Screen::columns, ' '));
  c.moveToColumn(2);
  bool series = s.seriesFileNo != 0;
  c.write(series ? "File#" : "Msg.#");
  c.writeNumber(series ? s.seriesFileNo : s.itemNo);
  c.write(" of");
  c.writeNumber(series ? s.seriesFileCount : s.itemCount);
  c.write(" Type: " + s.formatName + "  File: ");
  // A long name is cut where the key hint begins.
  auto room = static_cast<std::size_t>(std::max(0, keysColumn - c.cursorColumn()));
  c.write(cutToWidth(s.sourceName, room));
  c.moveToColumn(keysColumn);
  c.write(" F10:Keys ");
  c.setNormal();
  c.moveTo(1, 1);
}
