/*
 * Compares an answer with each word in turn and stops at the first match; an empty list gives
 * false.
 */
#include "config/configAnswers.h"

#include "core/namespaces.h"
#include "core/text.h"

namespace mavrino::config {

bool isAnswer(std::string_view answer, std::initializer_list<std::string_view> words) {
  for (std::string_view w : words)
    if (equalsIgnoreCase(answer, w)) return true;
  return false;
}

}  // namespace mavrino::config
