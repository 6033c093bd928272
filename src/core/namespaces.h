// The namespaces of the subsystems, one per folder of src/, and what each
// sees: every layer below it (`using namespace`), declared here once, so a
// file of a layer only includes this header and opens its own namespace.
// The mail layer is named as `mail::` from above, never brought in whole.
#pragma once

namespace mavrino::core {}

namespace mavrino::platform {
using namespace mavrino::core;
}

namespace mavrino::mail {
using namespace mavrino::core;
}

namespace mavrino::program {
using namespace mavrino::core;
using namespace mavrino::platform;
}  // namespace mavrino::program

namespace mavrino::browser {
using namespace mavrino::core;
using namespace mavrino::platform;
using namespace mavrino::program;
}  // namespace mavrino::browser

namespace mavrino::reading {
using namespace mavrino::core;
using namespace mavrino::platform;
using namespace mavrino::program;
}  // namespace mavrino::reading

namespace mavrino::sources {
using namespace mavrino::core;
using namespace mavrino::platform;
using namespace mavrino::program;
using namespace mavrino::browser;
using namespace mavrino::reading;
}  // namespace mavrino::sources

namespace mavrino::page {
using namespace mavrino::core;
using namespace mavrino::platform;
using namespace mavrino::program;
using namespace mavrino::browser;
using namespace mavrino::reading;
using namespace mavrino::sources;
}  // namespace mavrino::page

namespace mavrino::output {
using namespace mavrino::core;
using namespace mavrino::platform;
using namespace mavrino::program;
using namespace mavrino::browser;
using namespace mavrino::reading;
using namespace mavrino::sources;
using namespace mavrino::page;
}  // namespace mavrino::output

namespace mavrino::config {
using namespace mavrino::core;
using namespace mavrino::platform;
using namespace mavrino::program;
using namespace mavrino::browser;
using namespace mavrino::reading;
using namespace mavrino::sources;
using namespace mavrino::page;
using namespace mavrino::output;
}  // namespace mavrino::config

namespace mavrino::viewer {
using namespace mavrino::core;
using namespace mavrino::platform;
using namespace mavrino::program;
using namespace mavrino::browser;
using namespace mavrino::reading;
using namespace mavrino::sources;
using namespace mavrino::page;
using namespace mavrino::output;
using namespace mavrino::config;
}  // namespace mavrino::viewer

// Every layer at once, for what stands above them all: the main loop, main,
// the tests and the benches. A using-directive is transitive, so the top
// layer brings in all it sees.
namespace mavrino::layers {
using namespace mavrino::viewer;
}  // namespace mavrino::layers
