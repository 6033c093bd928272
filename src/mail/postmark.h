// The "From " line that opens each message of an mbox file.
#pragma once
#include <string_view>

#include "core/namespaces.h"

namespace mavrino::mail {

// "From " then a sender and a date, as mail programs and `git format-patch`
// write it ("From me@host Mon Sep 17 00:00:00 2001", also with a zone or
// in the "Mon, 17 Sep 2001 00:00:00" order). A body line that merely
// begins with "From " is not one. A trailing CR is ignored.
bool isPostmark(std::string_view line);

}  // namespace mavrino::mail
