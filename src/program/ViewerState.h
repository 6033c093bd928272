// State of the viewer screens that lives for the whole run.
#pragma once
#include <cstdint>

#include "core/namespaces.h"
#include "program/IndexView.h"
#include "program/SearchState.h"

namespace mavrino::program {

struct ViewerState {
  // The page position (lines above row 1) and the cursor row.
  std::int64_t pageOffset = 0;
  int viewerRow = 1;
  // The item on the first list row of the index's next page; 0 until the
  // index is opened for the first time, which starts it at item 1.
  std::int64_t indexFirstShown = 0;
  // The item under the index's bar; 0 while no bar is shown (until Up or
  // Down is pressed in the index).
  std::int64_t indexBar = 0;
  SearchState search;
  // The order the index shows; Right and Left follow it while it is chosen.
  IndexView indexView;
};

}  // namespace mavrino::program
