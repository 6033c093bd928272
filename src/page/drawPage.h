// Drawing the page of the current item, and reading its lines.
#pragma once
#include <cstdint>
#include <string>

#include "core/namespaces.h"
#include "program/Program.h"

namespace mavrino::page {

// Rows 1 to `pageRows` from `pageOffset`, marked lines inverted; the cursor
// ends at row `viewerRow`, column 1.
void drawPage(const Program& program);
// Line n (from 1) of the item as shown, trailing blanks removed; empty
// beyond `itemLineCount`.
std::string itemLine(const Program& program, std::int64_t n);
// Line n as the screen shows it, in UTF-8 whatever the item's charset.
std::string shownLine(const Program& program, std::int64_t n);
// Whether line n goes on with the paragraph of the line above (a decoded
// paragraph wrapped at a blank).
bool joinsLineAbove(const Program& program, std::int64_t n);

}  // namespace mavrino::page
