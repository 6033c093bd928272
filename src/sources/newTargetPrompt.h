// The new-target prompt: a drive, directory or file typed by the user,
// asked again until it names something that exists.
#pragma once
#include "core/namespaces.h"
#include "program/Program.h"

namespace mavrino::sources {

Phase newTargetPrompt(Program& program);

}  // namespace mavrino::sources
