// The counts a reading pass keeps of the lines it reads, handed to the
// reader whole when the pass ends.
#pragma once
#include <cstdint>

#include "core/namespaces.h"

namespace mavrino::program {

struct PassCounts {
  // Display lines of the item being read so far.
  std::int64_t linesInItem = 0;
  // Display lines of the longest item.
  std::int64_t maxItemLines = 0;
  // Lines of the source.
  std::int64_t totalLines = 0;
  // Bytes of the longest line: loading holds it whole, so it weighs in the
  // buffer sizing.
  std::int64_t longestLine = 0;
};

}  // namespace mavrino::program
