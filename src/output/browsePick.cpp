#include "output/browsePick.h"

#include "browser/browseDirectory.h"
#include "core/namespaces.h"

namespace mavrino::output {

using namespace mavrino::core;
using namespace mavrino::platform;
using namespace mavrino::program;
using namespace mavrino::browser;
using namespace mavrino::sources;
using namespace mavrino::page;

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
