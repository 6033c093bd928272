// The namespaces of the subsystems, one per folder of src/, declared up front
// so that a layer can name the layers below it (`using namespace`) whatever
// it includes.
#pragma once

namespace mavrino::core {}
namespace mavrino::platform {}
namespace mavrino::program {}
namespace mavrino::browser {}
namespace mavrino::sources {}
namespace mavrino::page {}
namespace mavrino::output {}
namespace mavrino::config {}
namespace mavrino::viewer {}
namespace mavrino::mail {}
