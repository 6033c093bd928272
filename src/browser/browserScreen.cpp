/*
 * Draws the browser's screen and keeps the cursor and the first shown column in step with it.
 * Entries run down a column and on into the next, and `firstColumn` is the leftmost of the three
 * shown. Moving the cursor rewrites the entry it leaves in the normal pair; `showCursor`, run
 * before the next key is read, inverts the new one. Size and date are filled in just before an
 * entry is drawn, so drawing looks up only what is on the screen.
 */
#include "browser/browserScreen.h"

#include <algorithm>

#include "core/namespaces.h"
#include "core/text.h"
#include "program/bottomRow.h"

namespace mavrino::browser {

namespace {

constexpr const char* fKeyBar =
    "F4:copy    F5:edit    F6:kill    F7:rename    F8:sort    F9:print   [ESC]:exit";

// The listing's first row, the width of a column and the columns shown.
constexpr int listTop = 4, columnWidth = 27, shownColumns = 3;

// A screen position; columns count from 1.
struct Place {
  int row;
  int column;
};

Place placeOf(const BrowserSession& s, std::int64_t k) {
  // With 20 rows and `firstColumn` 1, entry 47 gives r = 27: row 4 + 7 = 11, column 27 + 1 = 28.
  // Holds only for entries from the first shown column on.
  std::int64_t r = k - s.firstColumn * s.rowsPerColumn();
  return Place{listTop + static_cast<int>(r % s.rowsPerColumn()),
               columnWidth * static_cast<int>(r / s.rowsPerColumn()) + 1};
}

bool visible(const BrowserSession& s, std::int64_t k) {
  // The start is at least 0, so the directory line's -1 is not visible and `writeEntry` passes
  // over it.
  std::int64_t start = s.firstColumn * s.rowsPerColumn();
  return k >= start && k < start + shownColumns * s.rowsPerColumn() && k < s.count();
}

// An entry in the normal pair: its field blanked, then its line.
void writeEntry(const BrowserSession& s, std::int64_t k) {
  if (!visible(s, k)) return;
  // Before `fillDate`, which converts the time looked up here; the other way round the date of
  // time 0 would be kept.
  s.details.fill(s.listing[static_cast<std::size_t>(k)]);
  fillDate(s.listing[static_cast<std::size_t>(k)]);
  Console& c = s.program.console;
  Place p = placeOf(s, k);
  c.setNormal();
  c.moveTo(p.row, p.column);
  // Wipes the whole inverted field the cursor may have left, since the line written next is
  // trimmed.
  c.write(std::string(lineWidth, ' '));
  c.moveTo(p.row, p.column);
  c.write(trimRight(entryLine(s.listing[static_cast<std::size_t>(k)])));
}

void drawEntries(const BrowserSession& s) {
  std::int64_t start = s.firstColumn * s.rowsPerColumn();
  std::int64_t end = std::min(s.count(), start + 3 * s.rowsPerColumn());
  for (std::int64_t k = start; k < end; ++k) writeEntry(s, k);
}

void redrawListingRows(const BrowserSession& s) {
  Console& c = s.program.console;
  c.setNormal();
  // With 25 screen rows these are rows 4 to 23, the 20 that `rowsPerColumn` gives; the last two
  // rows belong to the keys and options.
  for (int r = 4; r <= s.program.state.screenRows - 2; ++r) {
    c.moveTo(r, 1);
    c.write(std::string(Screen::columns, ' '));
  }
  drawEntries(s);
}

void drawFreeSpace(const Program& program) {
  Console& c = program.console;
  const std::string& drive = program.state.pathParts.drive;
  // An empty drive text has no first letter to ask for; its -1 is shown as 0.
  std::int64_t bytes = drive.empty() ? -1 : program.fs.freeSpace(drive[0]);
  c.setInverted();
  c.clearRow(2);
  // A drive that has no root has no space to offer.
  c.writeNumber(std::max<std::int64_t>(bytes, 0));
  c.write(" bytes free on " + drive);
  c.setNormal();
}

std::string formatText(const ProgramState& s) {
  std::string text(browserName(s.format));
  if (s.format == Format::FileSeries) text += seriesPattern(s.pathParts);
  return text;
}

void drawOptionLine(const Program& program) {
  Console& c = program.console;
  const ProgramState& s = program.state;
  int row = bottomRow(program);
  c.setNormal();
  c.clearRow(row);
  c.write("F1: Header: ");
  // "ON " has the width of "OFF", so the text after it does not shift.
  c.write(s.showFullHeader ? "ON " : "OFF");
  c.write("   F2: File Type: ");
  // With the cursor at column 34, 30 columns are left for the format, 34 to 63, and 64 stays
  // blank.
  int column = c.cursorColumn();
  // The format names end before "Select:[ENTER]" at column 65.
  c.write(cutToWidth(formatText(s), static_cast<std::size_t>(std::max(0, 64 - column))));
  c.moveTo(row, 65);
  c.write("Select:[ENTER]");
}

}  // namespace

// The reverse of `placeOf`: with 20 rows and `firstColumn` 1, row 11 and column 28 give column 1
// of the screen and entry (1 + 1) * 20 + 7 = 47. A place that holds no entry gives -1.
std::int64_t entryAt(const BrowserSession& s, int row, int column) {
  const int rows = s.rowsPerColumn();
  if (row < listTop || row >= listTop + rows || column < 1) return -1;
  // The blank column between two entries counts to the left one: 27 gives 0, 28 gives 1. From
  // column 82 on the result is 3, past the columns shown.
  const int col = (column - 1) / columnWidth;
  if (col >= shownColumns) return -1;
  const std::int64_t k = (s.firstColumn + col) * rows + (row - listTop);
  return k < s.count() ? k : -1;
}

std::string seriesPattern(const PathParts& parts) {
  bool anyRoot = parts.root.empty() || parts.root == "*";
  bool anyExt = parts.ext.empty() || parts.ext == "*";
  if (anyRoot && anyExt) return "*.* (all)";
  if (anyRoot) return "*." + parts.ext;
  return parts.root + ".*";
}

void drawBottomRows(const Program& program) {
  Console& c = program.console;
  c.setInverted();
  c.clearRow(bottomRow(program) - 1);
  c.write(fKeyBar);
  drawOptionLine(program);
}

namespace {

std::string directoryLineText(const BrowserSession& session) {
  return "Directory: " + session.program.state.pathParts.driveDir;
}

}  // namespace

int directoryLineEnd(const BrowserSession& session) {
  // The text starts in column 2, so this is the column just after it: 16 columns of text give 18.
  // A long path is held at the last screen column.
  int end = 2 + static_cast<int>(displayWidth(directoryLineText(session)));
  return std::min(end, Screen::columns);
}

void drawDirectoryLine(const BrowserSession& session, bool inverted) {
  Console& c = session.program.console;
  // Without `inverted` the text is written in whatever pair is set, so the caller has to have the
  // normal one.
  if (inverted) c.setInverted();
  c.moveTo(3, 2);
  c.write(directoryLineText(session));
  c.setNormal();
}

void drawBrowserScreen(const BrowserSession& session) {
  const Program& program = session.program;
  Console& c = program.console;
  c.setNormal();
  c.clearScreen();
  drawFreeSpace(program);
  drawBottomRows(program);
  drawDirectoryLine(session, false);
  drawEntries(session);
}

void showListingFromTop(BrowserSession& session) {
  session.cursor = 0;
  session.firstColumn = 0;
  drawBrowserScreen(session);
}

void showCursor(BrowserSession& session) {
  Console& c = session.program.console;
  if (session.onDirectoryLine()) {
    // Only the terminal's cursor is placed; `moveToDirectoryLine` has already inverted the line.
    c.moveTo(3, directoryLineEnd(session));
    return;
  }
  if (session.current() == nullptr) {
    c.moveTo(4, 1);
    return;
  }
  Place p = placeOf(session, session.cursor);
  session.details.fill(*session.current());
  fillDate(*session.current());
  c.setInverted();
  c.moveTo(p.row, p.column);
  // Padded so that the inverted bar covers the entry's full width even when the line is shorter.
  c.write(padToWidth(entryLine(*session.current()), lineWidth));
  c.setNormal();
  c.moveTo(p.row, p.column);
}

void moveCursorTo(BrowserSession& session, std::int64_t t) {
  // The lower limit is applied last: an empty listing gives -1 first and then 0, so the cursor
  // does not land on the directory line by accident.
  t = std::max<std::int64_t>(0, std::min(t, session.count() - 1));
  // Has to run while `cursor` and `firstColumn` still have their old values, from which the place
  // is computed.
  writeEntry(session, session.cursor);
  int rows = session.rowsPerColumn();
  bool scrolled = false;
  // Scrolls by one column, enough for a step of up to one column of entries: with 20 rows, going
  // from 55 to 75 passes 60 and makes `firstColumn` 1. Longer jumps need `placeCursor`.
  if (t > session.cursor && t >= (session.firstColumn + 3) * rows) {
    ++session.firstColumn;
    scrolled = true;
  } else if (t < session.cursor && session.firstColumn > 0 && t < session.firstColumn * rows) {
    --session.firstColumn;
    scrolled = true;
  }
  session.cursor = t;
  if (scrolled) redrawListingRows(session);
}

void moveToDirectoryLine(BrowserSession& session) {
  // Takes the inversion off the entry; with `cursor` already at -1 it would draw nothing.
  writeEntry(session, session.cursor);
  session.cursor = -1;
  drawDirectoryLine(session, true);
}

void placeCursor(BrowserSession& session, std::int64_t t) {
  t = std::max<std::int64_t>(0, std::min(t, session.count() - 1));
  // Makes the entry's column the rightmost shown where it can: with 20 rows, entry 65 lies in
  // column 3, so the first is 1. Columns 0 to 2 need no scrolling.
  std::int64_t first = std::max<std::int64_t>(0, t / session.rowsPerColumn() - 2);
  // The entry left behind is not rewritten, so this is for a listing just drawn, with no entry
  // inverted yet.
  session.cursor = t;
  if (first != session.firstColumn) {
    session.firstColumn = first;
    redrawListingRows(session);
  }
}

}  // namespace mavrino::browser
