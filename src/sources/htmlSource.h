// HTML pages: the mark-up test, the conversion to text and the clean-up
// of the converted text when the viewer is left.
#pragma once
#include <cstdint>

#include "core/namespaces.h"
#include "program/Program.h"

namespace mavrino::sources {

// Tests the source for mark-up when the format is Html/ASCII, then the
// reading pass follows.
Phase htmlCheckPhase(Program& program);
// Tests `sourceName` for mark-up and, at the user's wish, converts it;
// `sourceName` then names the converted text and `convertedText` is set.
void detectHtml(Program& program);
// Whether the HTML test finds the file to be mark-up.
bool hasMarkup(const Program& program, const std::string& name, std::int64_t limit = INT64_MAX);
// When the viewer is left with a converted page: offers to delete or rename
// the text. False when the user is sent back to the page.
[[nodiscard]] bool offerHtmlCleanup(Program& program);

}  // namespace mavrino::sources
