// The option bar of the viewer and the configuration editor behind it.
#pragma once
#include "core/Program.h"

void optionBar(Program& program);
// Every key of the bar, for the user guide's key list.
std::vector<std::string> optionBarKeys();
