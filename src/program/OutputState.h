// State of the output screens that lives for the whole run.
#pragma once
#include <cstdint>

struct OutputState {
  // The item on the first list row of the index's next page; 0 until the
  // index is opened for the first time, which starts it at item 1.
  std::int64_t indexFirstShown = 0;
};
