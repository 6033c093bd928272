// HTML pages: the mark-up test, the conversion to text and the clean-up
// of the converted text when the viewer is left.
#pragma once
#include "core/Program.h"

Phase htmlCheckPhase(Program& program);
