// The configuration editor: a full-screen form with one field per setting.
#pragma once
#include "core/namespaces.h"
#include "program/Program.h"

namespace mavrino::config {

// Runs until Escape, which sets `escapeRequested` (it leaves the option bar too).
void configEditor(Program& program);

}  // namespace mavrino::config
