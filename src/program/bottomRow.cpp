#include "program/bottomRow.h"

#include <algorithm>

#include "core/namespaces.h"
#include "core/text.h"
#include "program/passGrowth.h"

namespace mavrino::program {

void clearBottomRow(const Program& program, CursorAfter cursor) {
  Console& c = program.console;
  if (cursor == CursorAfter::Column2) {
    c.clearRow(bottomRow(program));
    return;
  }
  c.moveTo(bottomRow(program), 1);
  c.write(std::string(Screen::columns, ' '));
}

void showPrompt(const Program& program, std::string_view text, Pair pair) {
  Console& c = program.console;
  if (pair == Pair::Inverted) {
    c.setInverted();
  } else {
    c.setNormal();
  }
  clearBottomRow(program);
  c.write(text);
}

void showHintedPrompt(const Program& program, std::string_view hint, int hintColumn, Pair pair) {
  showPrompt(program, "", pair);
  writeAtColumn(program, hintColumn, hint);
  program.console.moveTo(bottomRow(program), 2);
}

void writeAtColumn(const Program& program, int column, std::string_view text) {
  program.console.moveTo(bottomRow(program), column);
  program.console.write(text);
}

void showBusy(const Program& program, std::string_view marker) {
  Console& c = program.console;
  c.setNormal();
  clearBottomRow(program);
  c.write(marker);
  c.present();
}

Key askKey(const Program& program, std::string_view question, Pair pair) {
  showPrompt(program, question, pair);
  return program.console.answerKey();
}

void showMessage(const Program& program, std::string_view text, bool beep) {
  if (beep) program.console.beep();
  askKey(program, text);
  program.console.setNormal();
}

std::string askLine(const Program& program, std::string_view text, std::string_view prompt,
                    std::size_t maxLength) {
  showPrompt(program, text);
  return program.console.lineInput(prompt, maxLength);
}

namespace {

constexpr int keysColumn = 71;

}  // namespace

void drawStatusLine(const Program& program) {
  const ProgramState& s = program.state;
  Console& c = program.console;
  c.moveTo(bottomRow(program), 1);
  c.setInverted();
  c.write(std::string(Screen::columns, ' '));
  c.moveToColumn(2);
  bool series = s.seriesFileNo != 0;
  c.write(series ? "File#" : "Msg.#");
  c.writeNumber(series ? s.seriesFileNo : s.itemNo);
  c.write(" of");
  if (series) {
    c.writeNumber(s.seriesFileCount);
  } else {
    writeItemCount(program);
  }
  c.write(" Type: " + std::string(statusName(s.format)) + "  File: ");
  // A long name is cut where the key hint begins.
  auto room = static_cast<std::size_t>(std::max(0, keysColumn - c.cursorColumn()));
  c.write(cutToWidth(s.sourceName, room));
  c.moveToColumn(keysColumn);
  c.write(" F10:Keys ");
  c.setNormal();
  c.moveTo(1, 1);
}

std::string fitTail(std::string_view name, std::size_t columns) {
  if (displayWidth(name) <= columns) return std::string(name);
  return ".." + lastColumns(name, columns >= 2 ? columns - 2 : 0);
}

std::string withFittedName(std::string_view before, std::string_view name, std::string_view after,
                           std::size_t columns) {
  std::size_t around = displayWidth(before) + displayWidth(after);
  std::size_t room = columns > around + 12 ? columns - around : 12;
  return std::string(before) + fitTail(name, room) + std::string(after);
}

std::string tailToWidth(std::string_view text, std::size_t columns) {
  if (displayWidth(text) <= columns) return std::string(text);
  return "..." + lastColumns(text, columns);
}

}  // namespace mavrino::program
