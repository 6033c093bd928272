// The configuration reader with a save and a second read: a saved
// configuration reads back to the same settings and saves the same text.
// Input: the file's name up to the first NUL, then its text.
#include <string>

#include "config/configLines.h"
#include "fuzzSupport.h"

using namespace fuzzing;

using namespace mavrino::config;

namespace {

// The settings a configuration file holds, as one text to compare. The rows
// asked for are left out: a file that asks for none saves the rows in use,
// which read back to the same rows.
std::string settings(const Program& program) {
  const ProgramState& s = program.state;
  const ConfigState& c = program.config;
  std::string out;
  for (const std::string* text :
       {&c.mailPath, &c.mailExt, &c.replyMailPath, &c.replyMailExt, &c.newsPath, &c.newsExt,
        &c.newsReplyPath, &c.newsReplyExt, &s.printerDevice, &s.editorCommand})
    out += escaped(*text, 1000) + "|";
  for (int flag : {int(s.screenInverted), s.screenRows, s.pageRows, int(s.showFullHeader),
                   int(s.format), int(s.convertedText), s.printerPort})
    out += std::to_string(flag) + "|";
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input input(data, size);
  std::string name(input.upTo('\0'));
  FuzzProgram first;
  first.program.state.configFileName = name;
  readSettings(first.program, input.rest());
  std::string saved = configurationText(first.program);

  FuzzProgram second;
  second.program.state.configFileName = name;
  readSettings(second.program, saved);
  require(settings(second.program) == settings(first.program),
          "a saved configuration reads back to the same settings",
          "saved:\n" + escaped(saved, 2000) + "\nread: " + settings(first.program) +
              "\nread back: " + settings(second.program));
  require(configurationText(second.program) == saved, "and saves the same text again");
  return 0;
}
