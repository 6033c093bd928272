#pragma once

#include <string>
#include <string_view>

#include "parse.h"

namespace htmstrip {

inline constexpr int kLineWidth = 78;

struct RenderOptions {
  int width = kLineWidth;
  ParseOptions parse;
};

// The plain text of an HTML page given in UTF-8: wrapped lines, each ending
// in LF, with the numbered link targets listed at the end.
std::string htmlToText(std::string_view utf8Html, const RenderOptions& options = {});

}  // namespace htmstrip
