// What the screens do while the reading pass goes on in the background:
// take the items it has found, keep the status line's count up to date
// while a key is awaited, wait for items not found yet, and stop the pass.
#pragma once
#include <cstdint>
#include <functional>
#include <string_view>

#include "core/namespaces.h"
#include "program/Program.h"

namespace mavrino::program {

// The pass still goes on: the item count is what it has found so far,
// and `itemOffsets` holds one entry past it, where the item after the last
// one found begins (loading and the search end that item there).
inline bool passGrowing(const Program& program) {
  return program.growingPass != nullptr;
}

// Said on the bottom row once when the source was cut shorter while the
// pass read it.
inline constexpr std::string_view fileChangedMessage =
    "The file changed while it was read: the rest is left out";
// Said once when Escape stopped the pass before its end.
inline constexpr std::string_view passStoppedMessage =
    "Reading stopped: the rest of the file is left out";

// Moves the items found so far into the tables; once the pass has ended
// its thread is joined and the pass let go. True when it has ended (or
// there was none). What went wrong while it read is said then.
bool takeFoundItems(Program& program);

// Stops the pass and lets it go; the items taken so far stay.
void stopGrowingPass(Program& program);

// While the pass grows, every key wait takes the found items each
// quarter second and brings the status line up to date when the bottom
// row shows it; `onGrowth` runs after new items came in (a screen that
// lists them). Without a pass key waits block as always. A signal to end
// the program noted meanwhile ends it (endProgram), the pass stopped first.
void watchGrowingPass(Program& program, std::function<void()> onGrowth = {});

// Waits with the busy marker until the pass has found `items` items or
// ended. Escape stops the wait (false) and drops the keys typed during
// it; other keys typed are read after the wait.
bool waitForItems(Program& program, std::int64_t items);

// The item count after " of": " 52100 ", or " 52100+" while it grows.
void writeItemCount(const Program& program);

}  // namespace mavrino::program
