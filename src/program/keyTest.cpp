#include "program/keyTest.h"

#include "program/Program.h"
#include "core/keys.h"

void runKeyTest(Program& program) {
  Console& c = program.console;
  c.setNormal();
  c.clearScreen();
  c.write(" MAVRINO key test: press keys; [ESC] twice ends.");
  std::string previous;
  for (;;) {
    std::string k = c.readKey();
    c.clearRow(3);
    c.write("key: " + keyName(k) + "  as text: ");
    if (!isExtended(k)) c.write(k);
    if (k == "\x1b" && previous == "\x1b") return;
    previous = k;
  }
}
