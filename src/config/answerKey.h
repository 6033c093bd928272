// One-key answers of the configuration prompts.
#pragma once
#include "core/Console.h"

// Waits for one key; an extended key gives NUL and, unlike a bare waitKey,
// leaves no code behind to answer the next prompt.
inline char answerKey(Console& console) {
  char k = console.waitKey();
  if (k == '\0') console.waitKey();
  return k;
}
