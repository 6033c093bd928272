// HTML pages: the mark-up test, the conversion to text and the clean-up
// of the converted text when the viewer is left.
#pragma once
#include "core/Program.h"

Phase htmlCheckPhase(Program& program);
// When the viewer is left with a converted page: offers to delete or rename
// the text. False when the user is sent back to the page.
bool offerHtmlCleanup(Program& program);
