// The configuration editor: a full-screen form with one field per setting.
#pragma once
#include "core/namespaces.h"
#include "program/Program.h"

namespace mavrino::config {

using namespace mavrino::core;
using namespace mavrino::platform;
using namespace mavrino::program;
using namespace mavrino::browser;
using namespace mavrino::sources;
using namespace mavrino::page;
using namespace mavrino::output;

// Runs until Escape, which sets `escapeRequested` (it leaves the option bar too).
void configEditor(Program& program);

}  // namespace mavrino::config
