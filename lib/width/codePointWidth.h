// Screen columns of a code point, the one table that the reader and the
// HTML converter both count with, so that a converted line fits the pager.
#pragma once

namespace unicode {

// 0 for combining marks and format characters, 2 for East Asian wide and
// full-width characters and emoji shown as emoji, 1 otherwise (controls
// included: the callers show them as glyphs).
int codePointWidth(char32_t cp);

}  // namespace unicode
