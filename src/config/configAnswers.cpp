#include "config/configAnswers.h"

#include "core/namespaces.h"
#include "core/text.h"

namespace mavrino::config {

using namespace mavrino::core;
using namespace mavrino::platform;
using namespace mavrino::program;
using namespace mavrino::browser;
using namespace mavrino::sources;
using namespace mavrino::page;
using namespace mavrino::output;

bool isAnswer(std::string_view answer, std::initializer_list<std::string_view> words) {
  for (std::string_view w : words)
    if (equalsIgnoreCase(answer, w)) return true;
  return false;
}

}  // namespace mavrino::config
