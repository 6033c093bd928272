#include "output/editReply.h"

void editItem(Program&) {}
