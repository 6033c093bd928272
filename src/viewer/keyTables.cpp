/*
 * Gathers the key tables of four screens, built anew on each call, and finds one screen's table by
 * its exact name.
 */
#include "viewer/keyTables.h"

#include <algorithm>

#include "browser/browserKeys.h"
#include "config/optionBar.h"
#include "core/namespaces.h"
#include "viewer/itemIndex.h"
#include "viewer/viewer.h"

namespace mavrino::viewer {

std::vector<KeyTable> keyTables() {
  return {{"viewer", viewerKeys()},
          {"index", indexKeys()},
          {"browser", browserKeys()},
          {"option bar", optionBarKeys()}};
}

KeyTable keyTableOf(std::string_view screen) {
  std::vector<KeyTable> tables = keyTables();
  auto found = std::find_if(tables.begin(), tables.end(),
                            [&](const KeyTable& t) { return t.screen == screen; });
  // The list is local, so the table found can be moved out; an unknown name gives a table without
  // keys.
  return found != tables.end() ? std::move(*found) : KeyTable{screen, {}};
}

}  // namespace mavrino::viewer
