// Picking a file in the directory browser from inside a command.
#pragma once
#include <optional>
#include <string>

#include "core/namespaces.h"
#include "program/Program.h"

namespace mavrino::output {

// Opens the browser on the directory of `pattern`; the full DOS name of the
// file picked, or nothing when the user left with Escape. The source name
// stays as it was: a name typed in the browser is no new source here.
[[nodiscard]] std::optional<std::string> pickFile(Program& program, const std::string& pattern);

}  // namespace mavrino::output
