// The configuration file: reading it at start and saving it from the editor.
#pragma once
#include "core/namespaces.h"
#include "program/Program.h"

namespace mavrino::config {

void readConfiguration(Program& program);
// Writes the settings to `configFileName` (the editor's F5).
void saveConfiguration(Program& program);

}  // namespace mavrino::config
