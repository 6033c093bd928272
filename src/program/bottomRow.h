// The bottom row, the one place every screen talks to the user through:
// prompts, messages, one-key questions, the busy marker and the viewer's
// status line. Each of these notes what it drew in `bottomRowShown`, so a
// screen asks what the row shows instead of reading it back.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "core/namespaces.h"
#include "program/Program.h"

namespace mavrino::program {

// The row number of the bottom row.
inline int bottomRow(const Program& p) {
  return p.state.screenRows;
}

// 80 blanks on the bottom row in the current pair, cursor at column 2 (or
// left after the row, where a dialog that ends leaves it).
enum class CursorAfter { Column2, RowEnd };
void clearBottomRow(const Program& program, CursorAfter cursor = CursorAfter::Column2);
enum class Pair { Normal, Inverted };
// Bottom-row prompt: a bar (inverted unless asked otherwise), text from
// column 2; the pair stays set for what the caller writes next.
void showPrompt(const Program& program, std::string_view text, Pair pair = Pair::Inverted);
// A prompt whose key hint stands at a column of its own: the bar with the
// hint, and the cursor back at column 2 for the text the caller writes.
void showHintedPrompt(const Program& program, std::string_view hint, int hintColumn,
                      Pair pair = Pair::Inverted);
// Writes at a column of the bottom row (a second part of a prompt).
void writeAtColumn(const Program& program, int column, std::string_view text);
// The busy marker on the bottom row in the normal pair, shown at once.
void showBusy(const Program& program, std::string_view marker = "■■■");
// The busy marker drawn but not yet on the terminal: for a step that sends
// a line of its own to the bottom row at once.
void drawBusy(const Program& program, std::string_view marker = "■■■");
// A prompt answered by one key; the pair stays set for what the caller
// draws next.
Key askKey(const Program& program, std::string_view question, Pair pair = Pair::Inverted);
// A message (after a beep when asked) that waits for any key, then leaves
// the normal pair.
void showMessage(const Program& program, std::string_view text, bool beep = false);
// A message that stands until the next key (what a search found), in the
// normal pair afterwards; `endNote` brings the status line back.
void showNote(const Program& program, std::string_view text);
// The status line again in place of a note still shown; the cursor stays.
void endNote(const Program& program);
// A prompt followed by a typed line on the same row.
std::string askLine(const Program& program, std::string_view text, std::string_view prompt,
                    std::size_t maxLength = 200);

// The viewer's status line: item (or file) number and count, format and
// source name; leaves the normal pair and the cursor at row 1, column 1.
void drawStatusLine(const Program& program);
// The head of the status line at the cursor: "Msg.# 3  of 52 " (or
// "File# ..."), the count with its "+" while the reading pass grows it.
void writeStatusHead(const Program& program);
// While the status line stands on the row, draws it again when the count
// it shows is no longer the count; the cursor and its pair stay.
void refreshStatusCount(const Program& program);

// What the bottom row shows now: what was drawn last through these
// functions, or `RowShows::Other` once anything else has written the row.
RowShows bottomRowShows(const Program& program);

// A name that fits the columns: its tail after "..", so the file name shows.
std::string fitTail(std::string_view name, std::size_t columns);
// The text, or when it is wider than `columns`, "..." and its last `columns` columns.
std::string tailToWidth(std::string_view text, std::size_t columns);
// `before`, the name and `after` in `columns`: the name is shortened from
// the front so that the reason after it stays whole.
std::string withFittedName(std::string_view before, std::string_view name, std::string_view after,
                           std::size_t columns);

}  // namespace mavrino::program
