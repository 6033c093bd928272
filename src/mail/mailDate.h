// The date of a Date: field in the index's form ("3 Apr 2002"). It is
// made for a field that the index cannot show as it stands.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "core/namespaces.h"

namespace mavrino::mail {

// Whether the text is a date in the index's form: a day of one or two
// digits, a month's English abbreviation and a year of four digits.
bool isIndexDate(std::string_view text);

// The date a Date: field's value gives, by RFC 5322 and its obsolete forms
// (a year of two or three digits) and the common forms mail programs
// write instead ("Wednesday, April 03, 2002 5:56 AM"); nullopt when it
// cannot be read.
std::optional<std::string> indexDateOf(std::string_view value);

}  // namespace mavrino::mail
