// State of the output screens that lives for the whole run.
#pragma once
#include <string>

#include "core/namespaces.h"

namespace mavrino::program {

struct OutputState {
  // The file copy, edit and reply write to.
  std::string copyTarget = "Mailfile.###";
};

}  // namespace mavrino::program
