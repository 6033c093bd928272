// The option bar of the viewer and the configuration editor behind it.
#pragma once
#include <string>
#include <vector>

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

void optionBar(Program& program);
// The names of the bar's keys, in the order of its table.
std::vector<std::string> optionBarKeyNames();

}  // namespace mavrino::config
