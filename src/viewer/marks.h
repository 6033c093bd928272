// Line marking: the block of lines that copy, print and edit work on.
#pragma once
#include "core/Program.h"

// F1, F2 and F3 of the viewer, at the cursor line.
void markTopAtCursor(Program& program);
void markEndAtCursor(Program& program);
void unmark(Program& program);
