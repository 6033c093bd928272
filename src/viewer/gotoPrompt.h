// The go-to prompt that a digit opens in the viewer.
#pragma once
#include <cstdint>
#include <optional>

#include "core/namespaces.h"
#include "program/Program.h"

namespace mavrino::viewer {

// The number typed, starting from `firstDigit`; nothing when the prompt
// was left. 0 stands for the start, item (or file) 1. Ends with the
// status line drawn.
[[nodiscard]] std::optional<std::int64_t> askGoToNumber(Program& program, char firstDigit);

}  // namespace mavrino::viewer
