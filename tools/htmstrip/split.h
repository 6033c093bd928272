#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace htmstrip {

// Offsets at which a page can be cut into pieces that parse on their own as
// fragments of <body>: each is the start of a block-level start tag at the
// top level of the body, with nothing left open before it. The scan is
// deliberately conservative: on markup it does not fully follow (misnested
// formatting, scripts with comment escapes, frames, plaintext) it stops
// offering offsets. Offsets are at least `minGap` bytes apart.
std::vector<std::size_t> findSplitPoints(std::string_view html, std::size_t minGap);

}  // namespace htmstrip
