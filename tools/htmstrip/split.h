#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace htmstrip {

// A place where a page can be cut: the rest, opened by "<body>" and the
// start tags in `reopen`, parses to the same elements as it does in the
// whole page.
struct SplitPoint {
  std::size_t offset;  // of a block-level start tag
  std::string reopen;  // start tags of the plain containers (div, section, ...) open there
};

// Offsets at which a page can be cut into pieces that parse on their own.
// The scan follows the parser's tree building closely enough to know, at
// each block-level start tag, which elements are open; it offers the tag
// only when nothing is open but plain containers whose ends render as mere
// line breaks, and no formatting waits to be reopened. Wherever the page
// does something it does not follow exactly (misnested formatting, forms
// closed by other tags, script escapes, frames, templates, markup breaking
// out of SVG), it offers no more offsets. Offsets are at least `minGap`
// bytes apart.
std::vector<SplitPoint> findSplitPoints(std::string_view html, std::size_t minGap);

}  // namespace htmstrip
