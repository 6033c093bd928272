/*
 * Fills in the settings that depend on the environment: editor, configuration file, screen rows,
 * fallback charset and colours.
 */
#include "program/startUp.h"

#include "core/namespaces.h"
#include "mail/charsets.h"
#include "program/Program.h"
#include "program/commandLine.h"
#include "program/windowRows.h"

namespace mavrino::program {

std::string defaultEditor(const Env& env) {
  for (const char* name : {"VISUAL", "EDITOR"}) {
    // An empty variable counts as unset: with VISUAL empty and EDITOR set to "nano", the result is
    // "nano".
    if (auto editor = environmentValue(env, name); editor && !editor->empty()) return *editor;
  }
  return "vi";
}

std::string chooseCharset(Program& program) {
  mail::FallbackChoice choice =
      mail::chooseFallback(environmentValue(program.env, "MAVRINO_CHARSET"));
  program.reader.fallback = std::move(choice.fallback);
  return std::move(choice.message);
}

void initialiseState(Program& program) {
  program.state.editorCommand = defaultEditor(program.env);
  program.state.configFileName = defaultConfigFileName(program);
  // Zero asks for the whole window instead of a fixed number of rows.
  chooseScreenRows(program, 0);
}

void applyScreenInversion(Program& program) {
  ProgramState& s = program.state;
  // Inversion merely swaps the two colour numbers, 0 and 7.
  program.console.setColours(s.screenInverted ? 7 : 0, s.screenInverted ? 0 : 7);
}

}  // namespace mavrino::program
