// The configuration file: reading it at start and saving it from the editor.
#pragma once
#include "core/Program.h"

void readConfiguration(Program& program);
