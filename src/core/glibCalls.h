// GLib's Unicode tables, for the case of what a search looks for: loaded on
// the first search, not at start-up (lib/loader/sharedLibrary.h). Every
// GLib function the core calls goes through here; only core/textSearch.cpp
// includes it.
#pragma once
#include <glib.h>

#include "sharedLibrary.h"

namespace mavrino::core {

inline constexpr loader::SharedLibrary glibLibrary{"libglib-2.0.so.0", "libglib2.0-0",
                                                   "search without regard to case"};

}  // namespace mavrino::core

// clang-format off
#define g_unichar_istitle MAVRINO_LIBRARY_CALL(::mavrino::core::glibLibrary, g_unichar_istitle)
#define g_unichar_isupper MAVRINO_LIBRARY_CALL(::mavrino::core::glibLibrary, g_unichar_isupper)
#define g_unichar_tolower MAVRINO_LIBRARY_CALL(::mavrino::core::glibLibrary, g_unichar_tolower)
// clang-format on
