// Text kept in memory packed (LZ4: fast both ways), for work that holds much text
// until it can be given out: the index command holds every index line
// until the item count, which sets the numbers' width, is known.
#pragma once
#include <string>
#include <string_view>

#include "core/namespaces.h"

namespace mavrino::platform {

// The text packed; short text stays as it is (with a mark).
std::string packText(std::string_view text);
// The text back from packText() into `out`; false for bytes that
// packText() did not make.
[[nodiscard]] bool unpackText(std::string_view packed, std::string& out);

}  // namespace mavrino::platform
