// The result of splitting a DOS path, shared by every screen that builds
// file names from a path; `spec` doubles as the working path.
#pragma once
#include <string>

struct PathParts {
  std::string spec;
  std::string drive;
  std::string dir;
  std::string root;
  std::string ext;
  std::string driveDir;
};
