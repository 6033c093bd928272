// Gumbo's declarations, with every function and object the converter uses
// turned into a look-up of its address, made once at each place
// (lib/loader/sharedLibrary.h): the reader loads the parser with the first
// HTML it converts, not at start-up. A name missing here fails to link,
// since neither program is linked with the library.
#pragma once
#include <gumbo.h>

#include "sharedLibrary.h"

namespace htmstrip {

inline constexpr mavrino::loader::SharedLibrary gumboLibrary{"libgumbo.so.1", "libgumbo1",
                                                             "convert HTML"};

}  // namespace htmstrip

// clang-format off
#define gumbo_destroy_output MAVRINO_LIBRARY_CALL(::htmstrip::gumboLibrary, gumbo_destroy_output)
#define gumbo_get_attribute MAVRINO_LIBRARY_CALL(::htmstrip::gumboLibrary, gumbo_get_attribute)
#define gumbo_normalized_tagname MAVRINO_LIBRARY_CALL(::htmstrip::gumboLibrary, gumbo_normalized_tagname)
#define gumbo_parse_with_options MAVRINO_LIBRARY_CALL(::htmstrip::gumboLibrary, gumbo_parse_with_options)
#define gumbo_tagn_enum MAVRINO_LIBRARY_CALL(::htmstrip::gumboLibrary, gumbo_tagn_enum)
#define kGumboDefaultOptions MAVRINO_LIBRARY_OBJECT(::htmstrip::gumboLibrary, kGumboDefaultOptions)
// clang-format on
