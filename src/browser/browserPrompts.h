// Small helpers of the browser's bottom-row prompts.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "core/Program.h"

// The text, or when it is wider than `columns`, "..." and its last `columns` columns.
std::string tailToWidth(std::string_view text, std::size_t columns);
// A one-key question of a file command on the bottom row in the normal pair, after a low beep.
char askOnBottomRow(Program& program, std::string_view question);
// A message on the bottom row (with a beep) that waits for any key; the
// browser's two bottom rows are drawn again afterwards.
void showBrowserMessage(Program& program, std::string_view text);
