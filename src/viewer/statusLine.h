// The status line on the bottom row and the three key-help pages.
#pragma once
#include "core/Program.h"

// Draws the bottom row; leaves the normal pair and the cursor at row 1, column 1.
void drawStatusLine(Program& program);
// The key help; the command picked comes back in `commandCode`.
void showKeyHelp(Program& program);
