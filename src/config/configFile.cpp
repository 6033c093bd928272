#include "config/configFile.h"

void readConfiguration(Program&) {}
