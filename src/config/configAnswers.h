// Yes/no answers of the configuration file and form.
#pragma once
#include <initializer_list>
#include <string_view>

#include "core/namespaces.h"

namespace mavrino::config {

// Whether the answer is one of the words, compared without regard to case.
bool isAnswer(std::string_view answer, std::initializer_list<std::string_view> words);

}  // namespace mavrino::config
