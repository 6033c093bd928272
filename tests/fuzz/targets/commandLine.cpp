// The command line: arguments (NUL-separated) read into the state on a
// display of 25, 43 or 50 rows. Input: the display choice, then arguments.
#include "program/commandLine.h"

#include <array>
#include <string>
#include <vector>

#include "core/text.h"
#include "fuzzSupport.h"

using namespace fuzzing;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::array<int, 3> displays{25, 43, 50};
  Input input(data, size);
  // The remainder keeps any byte inside the table: byte 4 gives 4 % 3 = 1, the display of 43 rows.
  int rows = displays[input.byte() % displays.size()];
  // At most 16 arguments are taken; input after the sixteenth is left unread.
  std::vector<std::string> args;
  while (!input.rest().empty() && args.size() < 16) args.emplace_back(input.upTo('\0'));

  FuzzProgram fuzz;
  fuzz.screen.resize(rows);
  Program& program = fuzz.program;
  ProgramState& s = program.state;
  // Counted before the parse, since only the difference afterwards tells how many keys it took.
  std::size_t keys = fuzz.keys.left();
  parseCommandLine(program, args);

  std::size_t keysRead = keys - fuzz.keys.left();
  // The flag is compared as a number: 0 demands that no key was taken, 1 exactly one.
  require(keysRead == static_cast<std::size_t>(s.escapeRequested),
          "only the conflict message waits, for one key");
  // The parser may choose fewer rows than the display has: with 43, both 25 and 43 pass but 50
  // fails.
  require(s.pageRows == s.screenRows - 1 && s.screenRows <= rows &&
              (s.screenRows == 25 || s.screenRows == 43 || s.screenRows == 50),
          "the rows in use are rows of the display");
  // Each argument goes through trimming and path conversion before it is compared with the stored
  // name.
  if (!s.sourceName.empty()) {
    bool named = false;
    for (const std::string& a : args)
      named = named || program.fs.fromUserInput(trimBlanks(a)) == s.sourceName;
    require(named, "the source is one of the arguments", escaped(s.sourceName));
  }
  if (s.configRequested == 1) require(!s.configFileName.empty(), "a configuration file is named");
  return 0;
}
