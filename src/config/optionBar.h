// The option bar of the viewer and the configuration editor behind it.
#pragma once
#include <string>
#include <vector>

#include "core/namespaces.h"
#include "program/Program.h"

namespace mavrino::config {

void optionBar(Program& program);
// The bar's keys described, in the order of its table.
std::vector<DescribedKey> optionBarKeys();

}  // namespace mavrino::config
