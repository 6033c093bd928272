#include "output/copyPrint.h"

void copyOrPrint(Program&) {}
