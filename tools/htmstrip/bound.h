#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace htmstrip {

// The parser's work per token grows with the number of open elements, the
// formatting it must reopen and the attributes of a tag, so hostile pages
// (100,000 nested elements, 100,000 attributes) take minutes. These bounds
// are far above what real pages use; past them tags are dropped and their
// text kept.
struct MarkupBounds {
  std::size_t depth = 256;        // open elements
  std::size_t foreignDepth = 64;  // open elements inside SVG or MathML, where end tags cost more
  std::size_t formatting = 16;    // formatting elements the parser may reopen at each word
  std::size_t attributes = 256;   // attributes kept per tag
};

// Rewrites a UTF-8 page so that parsing it takes time linear in its size:
// start tags past the bounds are dropped (with their end tags), extra
// attributes are dropped, and numeric character references outside Unicode
// or to surrogates become U+FFFD, which the parser would otherwise turn into
// bytes that are not UTF-8. A page within the bounds comes back unchanged.
std::string boundMarkup(std::string_view page, const MarkupBounds& bounds = {});

}  // namespace htmstrip
