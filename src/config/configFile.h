// The configuration file: reading it at start and saving it from the editor.
#pragma once
#include "program/Program.h"

void readConfiguration(Program& program);
// Writes the settings to `configFileName` (the editor's F5).
void saveConfiguration(Program& program);
