// Loading one item of the open source into the text buffer, or as the
// positions of its lines when memory is short.
#pragma once
#include "program/Program.h"

// Loads item `itemNo` of the open source into `textBuffer` or `lineOffsets`.
void loadItem(Program& program);
