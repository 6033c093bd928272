/*
 * Runs the directory browser inside another command: the picked name comes back in
 * `pathParts.spec`, Escape through `escapeRequested`, which is cleared before and after, and
 * `sourceName` is restored.
 */
#include "output/browsePick.h"

#include "browser/browseDirectory.h"
#include "core/namespaces.h"

namespace mavrino::output {

std::optional<std::string> pickFile(Program& program, const std::string& pattern) {
  ProgramState& s = program.state;
  const std::string sourceName = s.sourceName;
  s.pathParts.spec = pattern;
  s.escapeRequested = false;
  browseDirectory(program, BrowseMode::List);
  s.sourceName = sourceName;
  const bool left = s.escapeRequested;
  s.escapeRequested = false;
  if (left) return std::nullopt;
  return s.pathParts.spec;
}

}  // namespace mavrino::output
