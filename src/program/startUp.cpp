#include "program/startUp.h"

#include "program/Program.h"
#include "program/commandLine.h"

std::string defaultEditor(const Env& env) {
  for (const char* name : {"VISUAL", "EDITOR"}) {
    if (auto it = env.find(name); it != env.end() && !it->second.empty()) return it->second;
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
