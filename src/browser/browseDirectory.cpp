#include "browser/browseDirectory.h"

void browseDirectory(Program& program, BrowseMode) { program.state.escapeRequested = 1; }
