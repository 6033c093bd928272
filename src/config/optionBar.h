// The option bar of the viewer and the configuration editor behind it.
#pragma once
#include <string>
#include <vector>

#include "core/namespaces.h"
#include "program/Program.h"

namespace mavrino::config {

void optionBar(Program& program);
// The names of the bar's keys, in the order of its table.
std::vector<std::string> optionBarKeyNames();

}  // namespace mavrino::config
