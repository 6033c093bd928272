// State of the browser screens that lives for the whole run.
#pragma once
#include <string>

#include "core/namespaces.h"

namespace mavrino::program {

struct BrowserState {
  // The file picked last and its directory, so that the next browse of that
  // directory finds it by name even when entries came or went meanwhile.
  std::string lastPickDir;
  std::string lastPickName;
  // Where F4 copies the file under the cursor.
  std::string browserCopyTarget;
  // "r" (root name), "e" (extension), "d" (date), or empty: directory order.
  std::string browserSortKey = "r";
};

}  // namespace mavrino::program
