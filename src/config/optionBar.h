// The option bar of the viewer and the configuration editor behind it.
#pragma once
#include <string>
#include <vector>

#include "program/Program.h"

void optionBar(Program& program);
// The names of the bar's keys, in the order of its table.
std::vector<std::string> optionBarKeyNames();
