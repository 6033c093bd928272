/*
 * Starts GMime behind a function-local static, so concurrent first callers wait for g_mime_init.
 */
#include "mail/gmimeLibrary.h"

#include "core/namespaces.h"
#include "mail/gmimeCalls.h"

namespace mavrino::mail {

void initGmime() {
  static const bool started = [] {
    g_mime_init();
    return true;
  }();
  (void)started;
}

}  // namespace mavrino::mail
