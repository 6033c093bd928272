// The new-target prompt: a drive, directory or file typed by the user,
// asked again until it names something that exists.
#pragma once
#include "program/Program.h"

Phase newTargetPrompt(Program& program);
