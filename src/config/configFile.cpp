#include "config/configFile.h"

void readConfiguration(Program&) {}

void saveConfiguration(Program&) {}
