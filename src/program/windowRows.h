// How many rows the screens use: the whole window, or the 25, 43 or 50
// rows a switch or the setting "Screenlines" asked for, and what a resize
// of the window changes.
#pragma once
#include <cstdint>

#include "core/namespaces.h"

namespace mavrino::program {

struct Program;

// The rows (or listing entries) a notch of the mouse wheel moves, the same
// in the viewer, the index and the browser.
inline constexpr std::int64_t wheelNotch = 3;

// Asked 0: the whole window (at least 25 rows), which follows a resize.
// Asked 50 or 43: that many rows when the screen has them, else 43 or 25.
// Anything else: 25 rows. The count asked is kept for a save.
void chooseScreenRows(Program& program, int asked);

// The window has `windowRows` rows now: the screen takes them (never fewer
// than 25, nor fewer than the rows chosen), and so do the screens when they
// use the whole window.
void followWindow(Program& program, int windowRows);

}  // namespace mavrino::program
