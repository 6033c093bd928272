// The reading pass of a large source going on in the background while the
// viewer already shows the items it has found.
#pragma once

#include "core/namespaces.h"

namespace mavrino::program {

struct Program;

class GrowingPass {
 public:
  virtual ~GrowingPass() = default;
  // Moves the items found since the last call into the program's tables
  // (item offsets, index records, the item count and the reader's counts);
  // true once the pass has ended and everything is in, the counts final.
  // Called on the program's thread only.
  virtual bool takeFound(Program& program) = 0;
  // Waits at most `ms` milliseconds for more items or the end; returns at
  // once when some are waiting to be taken.
  virtual void waitForMore(int ms) = 0;
  // Stops the pass and joins its thread; the items taken so far stay.
  virtual void stop() = 0;
  // Whether the source was cut shorter while the pass read it; asked once
  // takeFound() has returned true.
  virtual bool changed() { return false; }
};

}  // namespace mavrino::program
