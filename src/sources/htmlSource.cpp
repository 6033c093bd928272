#include "sources/htmlSource.h"

Phase htmlCheckPhase(Program&) { return Phase::Read; }

bool offerHtmlCleanup(Program&) { return true; }
