#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

#include "gumboCalls.h"

namespace htmstrip {

struct ParseOptions {
  // Pages smaller than twice this parse in one piece; larger ones are cut
  // at safe points into pieces of at least this size that parse concurrently.
  std::size_t minPiece = 64 * 1024;
  unsigned threads = 0;  // 0: one per processor, at most 8
};

// Parses a page and hands the document tree of each piece to `use`, in page
// order and on the calling thread, while later pieces are still parsing.
// Rendering the trees one after the other gives the text of the whole page.
void parsePage(std::string_view utf8, const ParseOptions& options,
               const std::function<void(const GumboNode* document)>& use);

}  // namespace htmstrip
