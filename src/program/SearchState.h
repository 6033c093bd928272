// State of the searches in the viewer and the index that lives for the run.
#pragma once
#include <string>
#include <vector>

#include "core/namespaces.h"
#include "core/textSearch.h"

namespace mavrino::program {

struct SearchState {
  // The last pattern searched for and its direction, for n and N; its
  // matches are shown inverted on the page.
  SearchPattern pattern;
  bool backward = false;
  // The patterns typed in this run, oldest first, for Up at the prompt.
  std::vector<std::string> history;
  // How long a search runs before it shows how far it has come and
  // listens for Escape (tests set 0).
  double progressAfterSeconds = 0.5;
};

}  // namespace mavrino::program
