// The header filter: replaces the header of a freshly loaded mail or news
// item by a condensed header of four or five lines.
#pragma once
#include "core/namespaces.h"
#include "program/Program.h"

namespace mavrino::viewer {

// Rewrites the text buffer of the loaded item and sets `itemLineCount`.
void filterHeader(Program& program);

}  // namespace mavrino::viewer
