#include "viewer/keyTables.h"

#include "browser/browserKeys.h"
#include "config/optionBar.h"
#include "viewer/viewer.h"

std::vector<KeyTable> keyTables() {
  return {{"viewer", viewerKeyNames()},
          {"browser", browserKeyNames()},
          {"option bar", optionBarKeyNames()}};
}
