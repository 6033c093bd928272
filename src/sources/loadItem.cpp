#include "sources/loadItem.h"

Phase loadPhase(Program&) { return Phase::End; }

void loadItem(Program&) {}
