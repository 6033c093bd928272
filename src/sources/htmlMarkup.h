// The mark-up test that tells an HTML page from a plain text.
#pragma once
#include <cstdint>

#include "core/namespaces.h"
#include "platform/HostFs.h"

namespace mavrino::sources {

// True when one of the first ten lines with text begins, after blanks, with
// "<" and holds "<HTML" or "<HEAD" in any case. At most `limit` bytes are
// looked at (a guess need not read a file of one huge line to its end).
bool looksLikeHtml(InputFile& file, std::int64_t limit = INT64_MAX);

}  // namespace mavrino::sources
