// The end of a reply: the edited text of "mvr-temp.$$$" appended to the
// target the user confirms or names. The edited text is never lost: it
// stays in the temporary file unless it was appended.
#pragma once
#include "core/namespaces.h"
#include "program/Program.h"

namespace mavrino::output {

inline constexpr const char* replyTempName = "mvr-temp.$$$";

// Asks "Copy to file : ..." and appends; Escape leaves the text where it is.
void appendReply(Program& program);

}  // namespace mavrino::output
