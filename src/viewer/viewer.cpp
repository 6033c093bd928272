#include "viewer/viewer.h"

Phase viewPhase(Program&) { return Phase::End; }
