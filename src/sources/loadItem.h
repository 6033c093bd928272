// Loading one item of the open source into the text buffer.
#pragma once
#include "core/Program.h"

Phase loadPhase(Program& program);
// Loads item `itemNo` of the open source into `textBuffer` or `lineOffsets`.
void loadItem(Program& program);
