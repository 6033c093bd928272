// Start values that come from the environment, and the start-up sequence.
#pragma once
#include <string>
#include <vector>

#include "core/namespaces.h"
#include "platform/HostFs.h"

namespace mavrino::program {

struct Program;

// Editor from $VISUAL / $EDITOR, configuration file at the XDG place.
void initialiseState(Program& program);
// The colour pair from `screenInverted`.
// $VISUAL, else $EDITOR, else "vi".
std::string defaultEditor(const Env& env);
void applyScreenInversion(Program& program);
// The 8-bit fallback from $MAVRINO_CHARSET; the message for the user when
// the name was refused (the default stays), else empty.
std::string chooseCharset(Program& program);

}  // namespace mavrino::program
