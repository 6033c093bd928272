/*
 * Shows the source prompt, reads one key and goes on to the end phase, with `endProgram()` called
 * first on Escape. The key hint is added only when no source is named. The other phases go
 * straight to the end phase and leave the program state alone.
 */
#include "sources/sourceSelection.h"

#include "core/splitPath.h"

// A first source prompt: only leaving is built so far.
Phase sourcePromptPhase(Program& program) {
  showPrompt(program, "Source: " + program.state.sourceName);
  if (program.state.sourceName.empty())
    program.console.write(program.state.pathParts.driveDir +
                          "*.*   [ENTER] - other key for new - [ESC]: exit");
  char k = program.console.waitKey();
  program.console.setNormal();
  if (k == '\x1b') endProgram(program);
  return Phase::End;
}

Phase browsePhase(Program&) { return Phase::End; }
Phase checkPhase(Program&) { return Phase::End; }
Phase formatChoicePhase(Program&) { return Phase::End; }
Phase leaveViewer(Program&) { return Phase::End; }
