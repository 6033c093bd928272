// State of the line reader and the reading pass that lives for the whole run.
#pragma once
#include <cstdint>

#include "core/text.h"

struct ReaderState {
  // The text buffer holds item `itemNo` fresh from the source (not yet shown).
  bool itemLoaded = false;
  // How the bytes of the loaded item are shown: decided for the whole item.
  Charset itemCharset = Charset::Utf8;
  // Bytes of the longest source line of the reading pass: loading holds it
  // whole, so it weighs in the buffer sizing.
  std::int64_t longestLine = 0;
};
