/*
 * Draws what the bottom row shows and remembers it, so that later calls can tell whether it still
 * stands there. Prompts, markers and the status line end in `record`, which keeps the kind of
 * content together with the row number and the console's write count for that row.
 * `bottomRowShows` compares both with the present values, and `endNote` and `refreshStatusCount`
 * ask it before they redraw. A function that writes more after a recorded drawing therefore has to
 * record again if its content is to be recognised.
 */
#include "program/bottomRow.h"

#include <algorithm>

#include "core/namespaces.h"
#include "core/text.h"
#include "program/passGrowth.h"

namespace mavrino::program {

namespace {

// Notes what the row shows now that it is drawn.
void record(const Program& program, RowShows shows) {
  BottomRowRecord& r = program.bottomRowShown;
  r.shows = shows;
  r.row = bottomRow(program);
  // Taken after the drawing, so the drawing's own writes are already in the count and only later
  // ones make the record stale.
  r.writes = program.console.rowWrites(r.row);
}

// Runs `draw` and puts the cursor and its pair back as they were.
template <typename Draw>
void keepingCursor(Console& c, Draw draw) {
  // Saved first because `drawStatusLine` ends at row 1, column 1 in the normal pair, which would
  // pull the cursor away from where the user is working.
  const int row = c.cursorRow(), column = c.cursorColumn();
  const bool inverted = c.isInverted();
  draw();
  c.moveTo(row, column);
  inverted ? c.setInverted() : c.setNormal();
}

}  // namespace

RowShows bottomRowShows(const Program& program) {
  const BottomRowRecord& r = program.bottomRowShown;
  // The row number is compared as well, since a change of screen rows moves the bottom row, say
  // from 25 to 50, and the record then speaks of another row.
  const bool standing =
      r.row == bottomRow(program) && r.writes == program.console.rowWrites(bottomRow(program));
  return standing ? r.shows : RowShows::Other;
}

void clearBottomRow(const Program& program, CursorAfter cursor) {
  Console& c = program.console;
  // `showPrompt` and `drawBusy` write their text straight after this call and rely on the cursor
  // standing at column 2.
  if (cursor == CursorAfter::Column2) {
    c.clearRow(bottomRow(program));
    return;
  }
  c.moveTo(bottomRow(program), 1);
  c.write(std::string(Screen::columns, ' '));
}

void showPrompt(const Program& program, std::string_view text, Pair pair) {
  Console& c = program.console;
  // The pair is set before the row is cleared because the blanks take the current pair; the other
  // way round the bar would keep the old colours.
  if (pair == Pair::Inverted) {
    c.setInverted();
  } else {
    c.setNormal();
  }
  clearBottomRow(program);
  c.write(text);
  record(program, RowShows::Prompt);
}

void showHintedPrompt(const Program& program, std::string_view hint, int hintColumn, Pair pair) {
  showPrompt(program, "", pair);
  writeAtColumn(program, hintColumn, hint);
  program.console.moveTo(bottomRow(program), 2);
  // The hint was written after `showPrompt` had made its record, so without a second one the row
  // would count as `Other`.
  record(program, RowShows::Prompt);
}

void writeAtColumn(const Program& program, int column, std::string_view text) {
  program.console.moveTo(bottomRow(program), column);
  program.console.write(text);
}

void drawBusy(const Program& program, std::string_view marker) {
  Console& c = program.console;
  c.setNormal();
  clearBottomRow(program);
  c.write(marker);
  record(program, RowShows::Busy);
}

void showBusy(const Program& program, std::string_view marker) {
  drawBusy(program, marker);
  program.console.present();
}

Key askKey(const Program& program, std::string_view question, Pair pair) {
  showPrompt(program, question, pair);
  return program.console.answerKey();
}

void showMessage(const Program& program, std::string_view text, bool beep) {
  if (beep) program.console.beep();
  showPrompt(program, text);
  // Replaces the `Prompt` that `showPrompt` has just recorded; nothing is written in between, so
  // only the kind changes.
  record(program, RowShows::Message);
  program.console.answerKey();
  program.console.setNormal();
}

void showNote(const Program& program, std::string_view text) {
  showPrompt(program, text);
  program.console.setNormal();
  record(program, RowShows::Note);
}

void endNote(const Program& program) {
  // Callers need not know whether a note is up: if something else has been drawn since, the row is
  // left alone.
  if (bottomRowShows(program) != RowShows::Note) return;
  keepingCursor(program.console, [&] { drawStatusLine(program); });
}

std::string askLine(const Program& program, std::string_view text, std::string_view prompt,
                    std::size_t maxLength) {
  showPrompt(program, text);
  return program.console.lineInput(prompt, maxLength);
}

namespace {

// The hint " F10:Keys " is 10 columns wide, so from column 71 it ends exactly at column 80.
constexpr int keysColumn = 71;

}  // namespace

void writeStatusHead(const Program& program) {
  const ProgramState& s = program.state;
  Console& c = program.console;
  const bool series = s.seriesFileNo != 0;
  c.write(series ? "File#" : "Msg.#");
  c.writeNumber(series ? s.seriesFileNo : s.itemNo);
  c.write(" of");
  if (series) {
    c.writeNumber(s.seriesFileCount);
  } else {
    writeItemCount(program);
  }
}

void drawStatusLine(const Program& program) {
  const ProgramState& s = program.state;
  Console& c = program.console;
  c.moveTo(bottomRow(program), 1);
  c.setInverted();
  c.write(std::string(Screen::columns, ' '));
  c.moveToColumn(2);
  writeStatusHead(program);
  c.write(" Type: " + std::string(statusName(s.format)) + "  File: ");
  // A long name is cut where the key hint begins.
  auto room = static_cast<std::size_t>(std::max(0, keysColumn - c.cursorColumn()));
  // With the cursor at column 40 the name gets 31 columns, 40 to 70. The floor of 0 matters
  // because a negative difference would become a huge size in the cast.
  c.write(cutToWidth(s.sourceName, room));
  c.moveToColumn(keysColumn);
  c.write(" F10:Keys ");
  c.setNormal();
  c.moveTo(1, 1);
  record(program, RowShows::StatusLine);
  // Kept beside the record so that `refreshStatusCount` can compare numbers instead of redrawing
  // at each call.
  program.bottomRowShown.count = s.itemCount;
  program.bottomRowShown.growing = passGrowing(program);
}

void refreshStatusCount(const Program& program) {
  const BottomRowRecord& shown = program.bottomRowShown;
  if (bottomRowShows(program) != RowShows::StatusLine) return;
  // The end of the pass alone calls for a redraw, as " 52+" has to lose its plus sign even when no
  // further item was found.
  if (shown.count == program.state.itemCount && shown.growing == passGrowing(program)) return;
  keepingCursor(program.console, [&] { drawStatusLine(program); });
}

std::string fitTail(std::string_view name, std::size_t columns) {
  if (displayWidth(name) <= columns) return std::string(name);
  // The two dots count towards the width: "ABCDEFGH.TXT" in 8 columns becomes "..GH.TXT".
  return ".." + lastColumns(name, columns >= 2 ? columns - 2 : 0);
}

std::string withFittedName(std::string_view before, std::string_view name, std::string_view after,
                           std::size_t columns) {
  std::size_t around = displayWidth(before) + displayWidth(after);
  // The name gets at least 12 columns, even if the whole then grows wider than `columns`. With 80
  // columns and 50 around it the room is 30; with 70 around it, 12. Comparing before subtracting
  // keeps the unsigned difference from wrapping.
  std::size_t room = columns > around + 12 ? columns - around : 12;
  return std::string(before) + fitTail(name, room) + std::string(after);
}

std::string tailToWidth(std::string_view text, std::size_t columns) {
  if (displayWidth(text) <= columns) return std::string(text);
  return "..." + lastColumns(text, columns);
}

}  // namespace mavrino::program
