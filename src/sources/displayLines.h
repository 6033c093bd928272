// A source line as the screen shows it: TABs expanded to multiples of 8
// columns, then cut into display lines of 80 columns. The charset is that
// of the whole item, so one item is never shown half in each.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/namespaces.h"
#include "core/text.h"

namespace mavrino::sources {

inline constexpr std::size_t displayColumns = 80;

// Columns of the line once its TABs are expanded.
std::size_t lineColumns(std::string_view line, Charset charset);
// Appends the display lines of one source line (an empty line gives one).
void appendDisplayLines(std::vector<std::string>& lines, std::string_view line, Charset charset);
// The same for a paragraph: cut at the last blank that lets a row fit
// (the blanks there dropped), a word longer than a row cut as above.
void appendWrappedLines(std::vector<std::string>& lines, std::string_view line, Charset charset);
// The first display line of a source line, trailing blanks removed.
std::string firstDisplayLine(std::string_view line, Charset charset);

}  // namespace mavrino::sources
