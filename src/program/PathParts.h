// The parts of a DOS path, which every screen that builds file names from
// a path shares. `spec` also serves as the path being worked on.
#pragma once
#include <string>

#include "core/namespaces.h"

namespace mavrino::program {

struct PathParts {
  std::string spec;
  std::string drive;
  std::string dir;
  std::string root;
  std::string ext;
  std::string driveDir;
};

}  // namespace mavrino::program
