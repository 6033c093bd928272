// The mark-up test that tells an HTML page from a plain text.
#pragma once
#include "platform/HostFs.h"

// True when one of the first ten lines with text begins, after blanks, with
// "<" and holds "<HTML" or "<HEAD" in any case.
bool looksLikeHtml(InputFile& file);
