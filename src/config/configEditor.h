// The configuration editor: a full-screen form with one field per setting.
#pragma once
#include "program/Program.h"

// Runs until Escape, which sets `escapeRequested` (it leaves the option bar too).
void configEditor(Program& program);
