// Small helpers of the browser's bottom-row prompts.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "core/namespaces.h"
#include "program/Program.h"
#include "program/bottomRow.h"

namespace mavrino::browser {

// A one-key question of a file command on the bottom row in the normal pair, after a low beep.
Key askOnBottomRow(Program& program, std::string_view question);
// A message on the bottom row (with a beep) that waits for any key; the
// browser's two bottom rows are drawn again afterwards.
void showBrowserMessage(Program& program, std::string_view text);

}  // namespace mavrino::browser
