// Enter on an attachment line of a decoded mail item: the part's decoded
// bytes saved to a file chosen in the copy target dialog.
#pragma once
#include <optional>
#include <string>

#include "core/namespaces.h"
#include "program/Program.h"

namespace mavrino::output {

// The attachment of shown line `n`; 0 when the line is not one.
int attachmentPartAt(const Program& program, std::int64_t n);
// The decoded bytes of part `part` of the loaded item.
[[nodiscard]] std::optional<std::string> attachmentBytes(Program& program, int part);
// Saves part `part` of the loaded item; ends with the status line drawn.
void saveAttachment(Program& program, int part);

}  // namespace mavrino::output
