// The item viewer: the page, its keys and the commands they lead to.
#pragma once
#include "core/Program.h"

Phase viewPhase(Program& program);
