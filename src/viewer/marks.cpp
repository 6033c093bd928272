/*
 * The marking calls take the program and leave it unchanged.
 */
#include "viewer/marks.h"

void markTopAtCursor(Program&) {}
void markEndAtCursor(Program&) {}
void unmark(Program&) {}
