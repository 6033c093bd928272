// The three key-help pages on the bottom row.
#pragma once
#include "program/Program.h"

// The key help; the command picked comes back in `commandCode`.
void showKeyHelp(Program& program);
