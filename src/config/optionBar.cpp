#include "config/optionBar.h"

void optionBar(Program&) {}
