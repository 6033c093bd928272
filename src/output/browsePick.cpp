#include "output/browsePick.h"

#include "browser/browseDirectory.h"

std::optional<std::string> pickFile(Program& program, const std::string& pattern) {
  ProgramState& s = program.state;
  const std::string sourceName = s.sourceName;
  s.pathParts.spec = pattern;
  s.escapeRequested = 0;
  browseDirectory(program, BrowseMode::List);
  s.sourceName = sourceName;
  const bool left = s.escapeRequested != 0;
  s.escapeRequested = 0;
  if (left) return std::nullopt;
  return s.pathParts.spec;
}
