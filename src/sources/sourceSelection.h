// Choosing a source: the source prompt, the new-target prompt, the browse
// step, the check and the format choice.
#pragma once
#include "core/namespaces.h"
#include "program/Program.h"

namespace mavrino::sources {

Phase sourcePromptPhase(Program& program);
Phase browsePhase(Program& program);
Phase checkPhase(Program& program);
Phase formatChoicePhase(Program& program);
// Escape in the viewer (after the viewer saved its row): ends a series,
// closes the files, offers the clean-up of a converted page and goes to the
// browser on the source's directory. Phase::View when the user stays.
Phase leaveViewer(Program& program);

}  // namespace mavrino::sources
