// Scrolling the page and moving the cursor row.
#pragma once
#include "core/namespaces.h"
#include "viewer/KeyResult.h"

namespace mavrino::viewer {

// Gives stay() without a redraw when the offset is already 0.
KeyResult lineUp(Program& program);
KeyResult lineDown(Program& program);
KeyResult pageUp(Program& program);
KeyResult pageDown(Program& program);
KeyResult toItemTop(Program& program);
KeyResult toItemEnd(Program& program);
// The cursor calls keep to rows 1 to pageRows and leave the page offset alone.
KeyResult cursorUp(Program& program);
KeyResult cursorDown(Program& program);
KeyResult cursorToTop(Program& program);
KeyResult cursorToBottom(Program& program);

}  // namespace mavrino::viewer
