#include "viewer/statusLine.h"

void drawStatusLine(Program& program) {
  program.console.setNormal();
  program.console.moveTo(1, 1);
}

void showKeyHelp(Program& program) {
  program.state.commandCode = 0;
  drawStatusLine(program);
}
