/*
 * Turns the arguments into settings in the program state. `parseCommandLine` trims them, drops the
 * empty ones and goes through the rest in order, with `isSwitch` deciding whether a token goes to
 * `handleSwitch` or becomes the source name. Switches take effect as they are met, so of two
 * format switches the later one wins. `unknownLongOption` is a separate check that changes no
 * state.
 */
#include "program/commandLine.h"

#include <algorithm>

#include "core/namespaces.h"
#include "core/text.h"
#include "program/Program.h"
#include "program/bottomRow.h"
#include "program/windowRows.h"

namespace mavrino::program {

namespace {

bool isSwitch(const std::string& token) {
  if (token.empty()) return false;
  if (token[0] == '-') return true;
  // A second slash marks a host path: "/m" is a switch, "/home/mail" a source name.
  return token[0] == '/' && token.find('/', 1) == std::string::npos;
}

void handleSwitch(Program& program, const std::string& token) {
  ProgramState& s = program.state;
  std::string word = toLowerAscii(token.substr(1));
  if (word == "i") {
    // A toggle, not a setting: giving the switch twice restores the colours it started from.
    s.screenInverted = !s.screenInverted;
  } else if (word == "?") {
    s.helpRequested = true;
  } else if (word == "m" || word == "n" || word == "s" || word == "h") {
    selectFormat(s, word == "m"   ? Format::FuzzyMail
                    : word == "n" ? Format::NewsMail
                    : word == "s" ? Format::FileSeries
                                  : Format::Html);
    s.formatFromCommandLine = true;
  } else if (!word.empty() && word[0] == 'c') {
    // The character after the "c" is skipped whatever it is; the name keeps its case.
    std::string name = token.size() > 3 ? token.substr(3) : "";
    // "/c-My.cfg" leaves the name "My.cfg", while "/c" and "/c-" leave nothing and select the
    // default file.
    s.configFileName =
        name.empty() ? defaultConfigFileName(program) : program.fs.fromUserInput(name);
    s.configRequested = true;
  } else if (word == "v-43" || word == "v-50") {
    // Only a request: `chooseScreenRows` settles for fewer rows when the window lacks them.
    chooseScreenRows(program, word == "v-43" ? 43 : 50);
  }
}

void reportConflict(Program& program) {
  Console& c = program.console;
  c.beep(400);
  clearBottomRow(program);
  c.write("Two conflicting source files given ! Restart please. [press any key]");
  c.answerKey();
  // Nothing ends here; the flag is left for the caller to act on once the key has been pressed.
  program.state.escapeRequested = true;
}

}  // namespace

std::string defaultConfigFileName(const Program& program) {
  std::string base;
  // A value that is not an absolute path is ignored, and the place below HOME is used as if the
  // variable were unset.
  if (auto xdg = environmentValue(program.env, "XDG_CONFIG_HOME"); xdg && xdg->starts_with('/')) {
    base = *xdg;
  } else {
    base = environmentValue(program.env, "HOME").value_or("") + "/.config";
  }
  std::string host = base + "/mavrino/mavrino.cfg";
  auto dos = program.fs.toDos(host);
  // A host path without a DOS form leaves the bare file name.
  return dos ? *dos : "mavrino.cfg";
}

std::string unknownLongOption(const std::vector<std::string>& args) {
  static const std::vector<std::string> known{"--help", "--version", "--index", "--keytest"};
  for (const std::string& a : args) {
    // A bare "--" is passed over here, being too short to carry a name.
    if (a.size() <= 2 || !a.starts_with("--")) continue;
    if (std::find(known.begin(), known.end(), a) == known.end()) return a;
  }
  return {};
}

void parseCommandLine(Program& program, const std::vector<std::string>& args) {
  ProgramState& s = program.state;
  std::vector<std::string> tokens;
  for (const auto& a : args) {
    std::string t = trimBlanks(a);
    if (!t.empty()) tokens.push_back(t);
  }
  if (tokens.size() == 1 && tokens[0] == "?") tokens[0] = "/C";
  bool sourceTaken = false;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const std::string& token = tokens[i];
    if (isSwitch(token)) {
      handleSwitch(program, token);
      continue;
    }
    s.sourceName = program.fs.fromUserInput(token);
    bool last = i + 1 == tokens.size();
    if (last) {
      // For "a.txt b.txt" the second name is the last token and a source was already taken, so the
      // conflict is reported and parsing stops.
      if (sourceTaken) {
        reportConflict(program);
        return;
      }
      s.pathParts.spec.clear();
    }
    sourceTaken = true;
  }
}

}  // namespace mavrino::program
