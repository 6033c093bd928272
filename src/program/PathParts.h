// The result of splitting a DOS path, shared by every screen that builds
// file names from a path; `spec` doubles as the working path.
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
