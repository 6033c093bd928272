// Searching the shown lines of the items, and the index lines: the prompt,
// the scan across the source and the viewer's search keys.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/namespaces.h"
#include "viewer/KeyResult.h"

namespace mavrino::viewer {

// The one way a search sees an item: item n loaded and filtered as the
// viewer would show it, as UTF-8 lines 1 to `itemLineCount` (entry 0 is
// empty). The item on screen stays as it was.
// `joined`, when given, gets for each line whether it goes on with the
// paragraph of the line above (a decoded paragraph wrapped at a blank).
std::vector<std::string> shownLinesOf(Program& program, std::int64_t item,
                                      std::vector<bool>* joined = nullptr);

// The prompt on the bottom row: the typed pattern, Up and Down through the
// patterns of this run; nothing on Escape. An empty answer gives the last
// pattern (nothing when there is none).
[[nodiscard]] std::optional<SearchPattern> askPattern(Program& program, bool backward);

// The viewer's keys: / and ? ask and search, n repeats the last search,
// N repeats it the other way.
KeyResult searchForward(Program& program);
KeyResult searchBackward(Program& program);
KeyResult searchAgain(Program& program);
KeyResult searchReverse(Program& program);
// A search for the pattern as / or ? would run it, without the prompt.
KeyResult searchFor(Program& program, const SearchPattern& pattern, bool backward);

// The index line after (or before) `top` that holds the pattern, round the
// list once; nothing when none does, or when Escape stopped a long search
// (`stopped` then says so).
std::optional<std::int64_t> findIndexLine(const Program& program, const SearchPattern& pattern,
                                          std::int64_t top, bool backward, bool* stopped = nullptr);
// The same while the reading pass goes on: the lines it finds are searched
// as they come, and the search goes round once the pass has ended; Escape
// stops the wait or a long search (`stopped`, nothing found).
std::optional<std::int64_t> findIndexLineAsFound(Program& program, const SearchPattern& pattern,
                                                 std::int64_t top, bool backward, bool& stopped);

}  // namespace mavrino::viewer
