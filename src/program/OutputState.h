// State of the output screens that lives for the whole run.
#pragma once
#include <string>

#include "core/namespaces.h"

namespace mavrino::program {

struct OutputState {
  // The file copy, edit and reply write to.
  std::string copyTarget = "Mailfile.###";
  // Where the reply text is handed to the editor: "mvr-temp.$$$" here, or
  // in the private directory when the name here cannot be used.
  std::string replyText;
};

}  // namespace mavrino::program
