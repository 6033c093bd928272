// The running program as data: the state record, the shared tables and the
// services every screen uses. Screens are free functions taking Program&.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Console.h"
#include "core/TextBuffer.h"
#include "core/namespaces.h"
#include "platform/HostFs.h"
#include "platform/Printer.h"
#include "platform/Shell.h"
#include "program/BottomRowRecord.h"
#include "program/BrowserState.h"
#include "program/ConfigState.h"
#include "program/GrowingPass.h"
#include "program/ItemFields.h"
#include "program/OutputState.h"
#include "program/ProgramState.h"
#include "program/ReaderState.h"
#include "program/SourceState.h"
#include "program/ViewerState.h"

namespace mavrino::program {

// The loaded item is a TextBuffer (core/TextBuffer.h): display lines of at
// most 80 columns; entry 0 stays empty.
// When memory is short the item is shown by the positions of its lines
// instead: byte positions (from 1) of the item's lines; entry 0 unused.
using LineOffsets = std::vector<std::int64_t>;
// The names (no directory) of the files of a series, in directory order; entry 0 unused.
using SeriesList = std::vector<std::string>;

// The program's own temporary files (NAME.$$$) are always looked up by
// their exact names. The editor's "mvr-temp.$$$" and a converted page's
// "MVR-TEMP.$$$" in one directory are two files, never to be taken for
// each other.
inline bool isTemporaryName(std::string_view name) {
  return name.ends_with(".$$$");
}

enum class Phase {
  SourcePrompt,
  Browse,
  Check,
  FormatChoice,
  HtmlCheck,
  Read,
  Load,
  View,
  End,
};

std::int64_t steadyMilliseconds();

struct Program {
  Program(Console& console, HostFs& fs, Shell& shell, Printer& printer, Env env)
      : console(console), fs(fs), shell(shell), printer(printer), env(std::move(env)) {
    fs.setExactNames(isTemporaryName);
  }
  // A reading pass still going on is stopped: nothing of it outlives the program.
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  ProgramState state;
  Console& console;
  HostFs& fs;
  Shell& shell;
  Printer& printer;
  Env env;
  // Where the htmstrip converter is looked for first.
  std::string toolDirectory;
  // Milliseconds on a clock that only goes forward; tests set their own.
  std::function<std::int64_t()> steadyMs = steadyMilliseconds;

  ItemOffsets itemOffsets{0, 1};
  TextBuffer textBuffer;
  LineOffsets lineOffsets;
  // Where the header lines of each item's index line stand; reading/items.h
  // reads the fields there and reading/indexLine.h makes the line.
  ItemFieldsTable itemFields;
  mutable IndexLineCache indexLineCache;
  SeriesList seriesList;
  // The open source ("file 1") from the reading pass until the viewer is left.
  std::unique_ptr<InputFile> sourceFile;
  // Set while the reading pass goes on in the background: the item count
  // is what it has found so far and grows.
  std::unique_ptr<GrowingPass> growingPass;

  // What the bottom row shows; the drawing functions of bottomRow.h take
  // the program as const and keep it up to date.
  mutable BottomRowRecord bottomRowShown;

  BrowserState browser;
  ReaderState reader;
  SourceState sources;
  ViewerState viewer;
  OutputState output;
  ConfigState config;

  Phase phase = Phase::SourcePrompt;
};

// Thrown to end the program; the main loop catches it and returns 0.
struct ProgramEnd {};
[[noreturn]] void endProgram(Program& program);

// Stops a reading pass that goes on, then closes the source and every
// other file the program holds open.
void closeAllFiles(Program& program);

// Runs an outside command with the terminal handed over; the screen is
// drawn anew afterwards. A command that shows nothing of its own (the HTML
// converter) runs with the screen left standing, so the busy marker stays.
enum class CommandScreen { HandedOver, LeftStanding };
ShellResult runCommand(Program& program, const std::string& commandLine,
                       CommandScreen screen = CommandScreen::HandedOver);
// The DOS name of a temporary file in the user's private directory, for a
// name that cannot be used where it belongs.
[[nodiscard]] std::optional<std::string> privateTemporary(const Program& program,
                                                          std::string_view name);
// Why a temporary file is not at its own place, for a message: `here`
// names the place ("MVR-TEMP.$$$ there") and `error` is what the write
// said; "MVR-TEMP.$$$ there is a link".
std::string whyNotThere(std::string_view here, std::string_view error);

}  // namespace mavrino::program
