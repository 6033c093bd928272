#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace htmstrip {

// Terminal columns of one code point: 0 for combining and zero-width marks,
// 2 for East Asian wide characters and emoji, 1 otherwise.
int charWidth(char32_t cp);

int displayWidth(std::string_view utf8);

// Greedy word wrap of one paragraph into lines of at most `width` columns.
// Words are separated by blanks; a word wider than the line is cut, but
// never inside a link marker such as "[12]".
std::vector<std::string> wrapText(std::string_view text, int width);

// Columns of the widest blank-separated word.
int widestWord(std::string_view text);

// Replaces tabs with blanks up to the next multiple of 8 columns.
std::string expandTabs(std::string_view line);

}  // namespace htmstrip
