// The copy target dialog on the bottom row: confirm `copyTarget`, edit it,
// type a new one, keep it in the keep list or take one from there.
#pragma once
#include "core/namespaces.h"
#include "program/Program.h"

namespace mavrino::output {

// True once a target was confirmed that opens for appending (it is created
// when missing); false when the user left with Escape.
[[nodiscard]] bool chooseCopyTarget(Program& program);

// The same dialog for a file to save: `target` is proposed and edited in
// place; true once a name was confirmed. Nothing is opened.
[[nodiscard]] bool chooseSaveTarget(Program& program, std::string& target);

// A target that is empty or names a directory or a drive ("\" or ":" at the end).
bool badTargetName(const std::string& target);

// The keep list's first non-empty line, else "MAILFILE.###", in the
// directory of the last split path.
std::string defaultCopyTarget(const Program& program);
inline constexpr const char* defaultTargetName = "MAILFILE.###";
// How a copy target is written: the default name never follows a link nor
// writes another user's file; any target refuses a link.
WriteRules copyTargetRules(const std::string& target);

}  // namespace mavrino::output
