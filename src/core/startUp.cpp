/*
 * Prepares the program's starting state from its environment and sets the console colours by the
 * screenInverted setting.
 */
#include "core/startUp.h"

#include "core/Program.h"
#include "core/commandLine.h"

std::string defaultEditor(const Env& env) {
  // VISUAL wins over EDITOR; a variable set to an empty string counts as unset.
  for (const char* name : {"VISUAL", "EDITOR"}) {
    if (auto editor = environmentValue(env, name); editor && !editor->empty()) return *editor;
  }
  return "vi";
}

void initialiseState(Program& program) {
  program.state.editorCommand = defaultEditor(program.env);
  program.state.configFileName = defaultConfigFileName(program);
}

void applyScreenInversion(Program& program) {
  ProgramState& s = program.state;
  s.fgColour = s.screenInverted == 1 ? 7 : 0;
  s.bgColour = s.screenInverted == 1 ? 0 : 7;
  program.console.setColours(s.fgColour, s.bgColour);
}
