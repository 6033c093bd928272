/*
 * Writes all four mode fields on every call, so exactly one ends up nonzero. For Html, a
 * `htmlMode` of 0 becomes 1 and a 2 stays 2; another format resets it to 0.
 */
#include "config/formatSelection.h"

#include "core/text.h"

void selectFormat(ProgramState& state, SourceFormat format) {
  auto keep = [](int value) { return value != 0 ? value : 1; };
  state.modeNewsMail = format == SourceFormat::NewsMail ? 1 : 0;
  state.modeFuzzyMail = format == SourceFormat::FuzzyMail ? 1 : 0;
  state.modeFileSeries = format == SourceFormat::FileSeries ? 1 : 0;
  state.htmlMode = format == SourceFormat::Html ? keep(state.htmlMode) : 0;
}

bool isAnswer(std::string_view answer, std::initializer_list<std::string_view> words) {
  for (std::string_view w : words)
    if (equalsIgnoreCase(answer, w)) return true;
  return false;
}
