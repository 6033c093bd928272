// Every screen's table of keys, described, so that the key help is made
// from the tables and lists of keys written for users (the guide's) can be
// checked against them.
#pragma once
#include <string_view>
#include <vector>

#include "core/keys.h"
#include "core/namespaces.h"

namespace mavrino::viewer {

struct KeyTable {
  std::string_view screen;
  std::vector<DescribedKey> keys;  // notation names ("F1", "C-PgDn", "Esc")
};

// The viewer, the index, the browser's listing and the viewer's option bar.
std::vector<KeyTable> keyTables();
// The table of one of these screens.
KeyTable keyTableOf(std::string_view screen);

}  // namespace mavrino::viewer
