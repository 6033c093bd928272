// Every screen's table of keys, by name, so that lists of keys written for
// users (the guide's) can be checked against what the tables hold.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/namespaces.h"

namespace mavrino::viewer {

struct KeyTable {
  std::string_view screen;
  std::vector<std::string> keys;  // notation names ("F1", "C-PgDn", "Esc")
};

// The viewer, the browser's listing and the viewer's option bar.
std::vector<KeyTable> keyTables();

}  // namespace mavrino::viewer
