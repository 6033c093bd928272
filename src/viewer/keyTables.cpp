#include "viewer/keyTables.h"

#include "browser/browserKeys.h"
#include "config/optionBar.h"
#include "core/namespaces.h"
#include "viewer/viewer.h"

namespace mavrino::viewer {

using namespace mavrino::core;
using namespace mavrino::platform;
using namespace mavrino::program;
using namespace mavrino::browser;
using namespace mavrino::sources;
using namespace mavrino::page;
using namespace mavrino::output;
using namespace mavrino::config;

std::vector<KeyTable> keyTables() {
  return {{"viewer", viewerKeyNames()},
          {"browser", browserKeyNames()},
          {"option bar", optionBarKeyNames()}};
}

}  // namespace mavrino::viewer
