#include "sources/htmlSource.h"

#include <algorithm>

#include "core/namespaces.h"
#include "core/text.h"
#include "program/bottomRow.h"
#include "program/splitPath.h"
#include "sources/htmlConverter.h"
#include "sources/htmlMarkup.h"

namespace mavrino::sources {

namespace {

const std::string convertedTextName = "MVR-TEMP.$$$";

// The question screen; true when the user wants the page converted.
bool wantsConversion(Program& program) {
  Console& c = program.console;
  c.setNormal();
  c.clearScreen();
  c.writeLine("");
  c.writeLine(" File apparently HTML formattet -");
  c.writeLine(" press any key to invoke (external!) HTML-interpreter,");
  c.write(" [ESC] to exit, or ==> [a] to  load as is (ASCCI) ==> ");
  Key k = c.readKey();
  c.writeLine("");
  if (k == key::Escape) endProgram(program);
  if (k.letter() != 'a') return true;
  c.writeLine(" (No HTML interpretation)");
  return false;
}

// After a failed conversion the page is read as it is, unless Escape.
void readAsPlainText(Program& program) {
  program.state.convertedText = false;
  if (program.console.readKey() == key::Escape) endProgram(program);
}

void reportNoConverter(Program& program) {
  Console& c = program.console;
  c.beep();
  c.writeLine("");
  c.writeLine(" No HTML interpreter \"HTMSTRIP.exe\" available ! ");
  c.write(" [any key] to continue - [ESC]:exit ");
  readAsPlainText(program);
}

// What the converter said, through the screen's filter: its first lines.
void showMessages(Program& program, const std::string& messages) {
  Console& c = program.console;
  int shown = 0;
  for (std::size_t start = 0; start < messages.size() && shown < 3;) {
    std::size_t end = std::min(messages.find('\n', start), messages.size());
    std::string line = trimBlanks(messages.substr(start, end - start));
    start = end + 1;
    if (line.empty()) continue;
    ++shown;
    c.clearRow(c.cursorRow());
    c.writeLine(" " + cutToWidth(line, Screen::columns - 2));
  }
}

void reportNoText(Program& program, const std::string& messages) {
  Console& c = program.console;
  c.beep();
  showMessages(program, messages);
  c.clearRow(c.cursorRow());
  c.write("File not HTML or other file error - show as ASCII [any key] - [ESC]: exit ");
  readAsPlainText(program);
}

// Where the converted text goes: beside the page, or in the user's private
// directory when the page's own cannot be written (system documentation,
// a mounted archive).
TextPlace convertedTextPlace(Program& program) {
  const std::string& dir = program.state.pathParts.driveDir;
  if (program.fs.canCreateIn(dir.empty() ? "." : dir)) return {dir + convertedTextName, ""};
  if (auto own = privateTemporary(program, convertedTextName))
    return {*own, "Page's directory not writable"};
  return {dir + convertedTextName, ""};
}

// A text that is not beside the page: why, and where it is, before it is read.
void tellWhereTheTextIs(Program& program, const TextPlace& text) {
  if (text.notBeside.empty()) return;
  showMessage(program, withFittedName(text.notBeside + ": in ", text.name, "  [any key]",
                                      Screen::columns - 1));
}

// Converts the page; its text is then read in place of the page, while
// PathParts go on describing the page.
void convert(Program& program) {
  ProgramState& s = program.state;
  std::string page = s.sourceName;
  s.pathParts.spec = page;
  splitPath(program);
  TextPlace text = convertedTextPlace(program);
  // The screen the converter runs on shows that work is under way; what
  // follows is written below the question, where the cursor was.
  Console& c = program.console;
  int row = c.cursorRow(), column = c.cursorColumn();
  showBusy(program);
  c.moveTo(row, column);
  std::string messages;
  switch (convertPage(program, page, text, messages)) {
    case Conversion::NotStarted: reportNoConverter(program); return;
    case Conversion::NoText: reportNoText(program, messages); return;
    case Conversion::Converted: break;
  }
  tellWhereTheTextIs(program, text);
  program.sources.convertedPage = page;
  s.sourceName = text.name;
  s.pathParts.spec = page;
  splitPath(program);
}

}  // namespace

bool hasMarkup(const Program& program, const std::string& name, std::int64_t limit) {
  auto file = program.fs.openRead(name);
  return file && looksLikeHtml(*file, limit);
}

void detectHtml(Program& program) {
  ProgramState& s = program.state;
  s.convertedText = false;
  if (!hasMarkup(program, s.sourceName)) return;
  s.convertedText = true;
  if (wantsConversion(program))
    convert(program);
  else
    s.convertedText = false;
}

Phase htmlCheckPhase(Program& program) {
  if (program.state.format == Format::Html && !program.state.sourceName.empty())
    detectHtml(program);
  return Phase::Read;
}

}  // namespace mavrino::sources
