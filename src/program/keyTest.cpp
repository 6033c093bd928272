/*
 * Loops over incoming keys and events, naming each one on row 3, until two Escapes arrive in
 * succession.
 */
#include "program/keyTest.h"

#include "core/keys.h"
#include "core/namespaces.h"
#include "program/Program.h"

namespace mavrino::program {

void runKeyTest(Program& program) {
  Console& c = program.console;
  c.setNormal();
  c.clearScreen();
  c.write(" MAVRINO key test: press keys; [ESC] twice ends.");
  c.setMouse(true);
  Key previous;
  for (;;) {
    Key k = c.readKeyOrEvent();
    c.clearRow(3);
    c.write("key: " + keyName(k) + "  as text: ");
    if (!k.isExtended() && !k.isEvent()) c.write(k.bytes());
    // Another key or event between the two Escapes overwrites `previous`, and the count starts
    // afresh.
    if (k == key::Escape && previous == key::Escape) return;
    previous = k;
  }
}

}  // namespace mavrino::program
