#include "program/passGrowth.h"

#include <utility>
#include <vector>

#include "core/namespaces.h"
#include "program/bottomRow.h"

namespace mavrino::program {

namespace {

// How long a wait for items sleeps between looks at the keyboard.
constexpr int waitSliceMs = 100;

// Takes the found items; once the pass has ended its thread is joined,
// and what went wrong while it read (a source cut short, a damaged
// compressed stream) is said on the bottom row: `noted` tells so.
bool takeAndNote(Program& program, bool& noted) {
  noted = false;
  if (!program.growingPass) return true;
  if (!program.growingPass->takeFound(program)) return false;
  const bool changed = program.growingPass->changed();
  stopGrowingPass(program);
  std::string problem = program.sourceFile ? program.sourceFile->readProblem() : std::string();
  if (changed) problem = fileChangedMessage;
  noted = !problem.empty();
  if (noted) showMessage(program, problem + "  [any key]", true);
  return true;
}

void tick(Program& program, const std::function<void()>& onGrowth) {
  if (program.console.endSignal() != 0) endProgram(program);
  const std::int64_t before = program.state.itemCount;
  bool noted = false;
  const bool ended = takeAndNote(program, noted);
  if (ended) program.console.setIdleTick(nullptr);
  if (!ended && program.state.itemCount == before) return;
  // A status line on the row shows the new count (a problem just noted
  // stands there instead).
  if (!noted) refreshStatusCount(program);
  if (onGrowth) onGrowth();
}

}  // namespace

bool takeFoundItems(Program& program) {
  bool noted = false;
  return takeAndNote(program, noted);
}

void stopGrowingPass(Program& program) {
  if (program.growingPass) {
    program.growingPass->stop();
    program.growingPass.reset();
  }
  program.console.setIdleTick(nullptr);
}

void watchGrowingPass(Program& program, std::function<void()> onGrowth) {
  if (!program.growingPass) {
    program.console.setIdleTick(nullptr);
    return;
  }
  program.console.setIdleTick(
      [&program, onGrowth = std::move(onGrowth)] { tick(program, onGrowth); });
}

bool waitForItems(Program& program, std::int64_t items) {
  if (!program.growingPass || program.state.itemCount >= items) return true;
  Console& c = program.console;
  showBusy(program);
  std::vector<Key> typed;
  // takeFoundItems can reset the pass inside the loop, so the pointer is tested each round. A pass
  // that ends early also gives true: waiting for 500 items of a source with 320 returns true with
  // itemCount at 320, so a caller that needs the item must look at the count.
  while (program.growingPass && program.state.itemCount < items) {
    program.growingPass->waitForMore(waitSliceMs);
    if (c.endSignal() != 0) endProgram(program);
    takeFoundItems(program);
    const Key k = c.pollKey();
    if (k == key::Escape) return false;
    if (!k.empty()) typed.push_back(k);
  }
  for (const Key& k : typed) c.putBack(k);
  return true;
}

void writeItemCount(const Program& program) {
  const std::int64_t count = program.state.itemCount;
  if (passGrowing(program)) {
    program.console.write(" " + std::to_string(count) + "+");
  } else {
    program.console.writeNumber(count);
  }
}

}  // namespace mavrino::program
