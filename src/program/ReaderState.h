// State of the line reader and the reading pass that lives for the whole run.
#pragma once
#include "core/text.h"

struct ReaderState {
  // The text buffer holds item `itemNo` fresh from the source (not yet shown).
  bool itemLoaded = false;
  // How the bytes of the loaded item are shown: decided for the whole item.
  Charset itemCharset = Charset::Utf8;
};
