// The mark-up test that tells an HTML page from a plain text.
#pragma once
#include "core/namespaces.h"
#include "platform/HostFs.h"

namespace mavrino::sources {

// True when one of the first ten lines with text begins, after blanks, with
// "<" and holds "<HTML" or "<HEAD" in any case.
bool looksLikeHtml(InputFile& file);

}  // namespace mavrino::sources
