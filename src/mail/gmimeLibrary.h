// GMime is loaded on its first use, not at start-up: it brings a dozen
// libraries of its own (gio, gpgme, ...) that a plain text or news file
// never needs, and loading them was most of the time before the first page.
// Every GMime and GObject function the mail module calls goes through
// gmimeSymbol (mail/gmimeCalls.h); the program is not linked with either
// library.
#pragma once
#include <functional>

#include "core/namespaces.h"

namespace mavrino::mail {

// The library's name as the loader finds it (its soname).
inline constexpr const char* gmimeSoname = "libgmime-3.0.so.0";

// Loads the library the first time (from any thread) and returns the
// address of one of its functions or of its dependencies' (GObject's).
// When the library or the function cannot be loaded the process cannot go
// on reading mail: the terminal is restored (see onGmimeMissing), a message
// naming the library goes to standard error and the program ends with
// status 1.
void* gmimeSymbol(const char* name);

// What to do before that message, so that it is not lost on a screen the
// program still holds; the program restores the terminal here.
void onGmimeMissing(std::function<void()> beforeExit);

// GMime is started once per process before its first use.
void initGmime();

}  // namespace mavrino::mail
