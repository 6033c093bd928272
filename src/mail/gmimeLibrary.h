// GMime is loaded on its first use, not at start-up (lib/loader/sharedLibrary.h):
// it brings a dozen libraries of its own (gio, gpgme, ...) that a plain text
// or news file never needs. Every GMime and GObject function the mail module
// calls goes through mail/gmimeCalls.h.
#pragma once
#include "core/namespaces.h"
#include "sharedLibrary.h"

namespace mavrino::mail {

inline constexpr loader::SharedLibrary gmimeLibrary{"libgmime-3.0.so.0", "libgmime-3.0-0",
                                                    "read MIME mail"};

// GMime is started once per process before its first use.
void initGmime();

}  // namespace mavrino::mail
