// State of the line reader and the reading pass that lives for the whole run.
#pragma once
#include <cstdint>
#include <functional>

#include "core/namespaces.h"
#include "core/text.h"

namespace mavrino::program {

using namespace mavrino::core;
using namespace mavrino::platform;

struct ReaderState {
  // The text buffer holds item `itemNo` fresh from the source (not yet shown).
  bool itemLoaded = false;
  // How the bytes of the loaded item are shown: decided for the whole item.
  Charset itemCharset = Charset::Utf8;

  // While the source's first item is loaded under the Reading row: told
  // how far each read of the source has come.
  std::function<void(std::int64_t)> onRead;

  // Bytes of the longest source line of the reading pass: loading holds it
  // whole, so it weighs in the buffer sizing.
  std::int64_t longestLine = 0;

  // Counts of the reading pass.
  std::int64_t linesInItem = 0;
  std::int64_t maxItemLines = 0;
  std::int64_t totalLines = 0;

  // Buffer sizing, and the low-memory fallbacks: a reduced buffer, or the
  // item's lines read from the source by their positions.
  std::int64_t freeBytes = 0;
  std::int64_t itemBufferLines = 0;
  std::int64_t singleBufferLines = 0;
  bool lowMemoryMode = false;
  std::int64_t reducedBufferLines = 0;
  std::int64_t positionTableSize = 0;
  bool reducedBufferReady = false;
  bool linePositionMode = false;
};

}  // namespace mavrino::program
