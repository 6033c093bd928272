/*
 * Page drawing does nothing here, and an item's line is empty.
 */
#include "viewer/drawPage.h"

void drawPage(Program&) {}

std::string itemLine(Program&, std::int64_t) { return ""; }
