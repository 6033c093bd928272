/*
 * Gathers the key names of three screens into one list, each set under the name of its screen.
 */
#include "viewer/keyTables.h"

#include "browser/browserKeys.h"
#include "config/optionBar.h"
#include "core/namespaces.h"
#include "viewer/viewer.h"

namespace mavrino::viewer {

std::vector<KeyTable> keyTables() {
  return {{"viewer", viewerKeyNames()},
          {"browser", browserKeyNames()},
          {"option bar", optionBarKeyNames()}};
}

}  // namespace mavrino::viewer
