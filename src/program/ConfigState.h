// State of the configuration screens that lives for the whole run.
#pragma once
#include <string>

#include "core/namespaces.h"

namespace mavrino::program {

struct ConfigState {
  // The mail and news directories and extensions of the configuration;
  // nothing else reads them, but a save writes them back.
  std::string mailExt, mailPath, replyMailExt, replyMailPath;
  std::string newsExt, newsPath, newsReplyExt, newsReplyPath;
  // Screen lines (25, 43 or 50) to save for the next start; 0 for the whole
  // window, when no count was chosen. Kept apart from `pageRows` so that a
  // value the display cannot show, or one typed for the next start, never
  // changes the page of the running program.
  int screenLines = 0;
  // The terminal reports the wheel and clicks to the screens ("Mouse=").
  bool mouse = true;
};

}  // namespace mavrino::program
