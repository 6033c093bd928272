#include "config/configAnswers.h"

#include "core/text.h"

bool isAnswer(std::string_view answer, std::initializer_list<std::string_view> words) {
  for (std::string_view w : words)
    if (equalsIgnoreCase(answer, w)) return true;
  return false;
}
