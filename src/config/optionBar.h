// The option bar of the viewer and the configuration editor behind it.
#pragma once
#include "core/Program.h"

void optionBar(Program& program);
