// Libraries that only some files or keys need are loaded with dlopen on
// their first use instead of being linked: each one linked costs start-up
// time, and a plain text file needs none of them. A header per library
// (mail/gmimeCalls.h, platform/decompressorCalls.h, platform/packingCalls.h,
// core/glibCalls.h, htmstrip's gumboCalls.h) turns each function called
// into a call through the address looked up here once at each place. It
// stands apart from the program's layers so that the HTML converter uses
// it too.
#pragma once
#include <functional>
#include <type_traits>

namespace mavrino::loader {

struct SharedLibrary {
  const char* soname;   // "libgmime-3.0.so.0": the name the loader finds
  const char* package;  // the Debian package that holds it, for the message
  const char* use;      // "read MIME mail": what cannot be done without it
};

// Loads the library the first time (from any thread) and returns the
// address of one of its functions or of its dependencies'. When the library
// or the function cannot be loaded the process cannot go on: the terminal
// is restored (see onLibraryMissing), a message naming the library goes to
// standard error and the program ends with status 1.
void* librarySymbol(const SharedLibrary& library, const char* name);

// What to do before that message, so that it is not lost on a screen the
// program still holds; the program restores the terminal here.
void onLibraryMissing(std::function<void()> beforeExit);

}  // namespace mavrino::loader

// A call of NAME from LIBRARY through the address looked up once at this place.
#define MAVRINO_LIBRARY_CALL(library, name)                                                    \
  ([]() {                                                                                      \
    static const auto function =                                                               \
        reinterpret_cast<decltype(&::name)>(::mavrino::loader::librarySymbol(library, #name)); \
    return function;                                                                           \
  }())

// The object NAME of LIBRARY (a table of defaults), looked up once at this place.
#define MAVRINO_LIBRARY_OBJECT(library, name)                                          \
  (*([]() {                                                                            \
    static const auto object = static_cast<const std::remove_cv_t<decltype(::name)>*>( \
        ::mavrino::loader::librarySymbol(library, #name));                             \
    return object;                                                                     \
  }()))
