#include "mail/gmimeLibrary.h"

#include <gmime/gmime.h>

namespace mail {

void initGmime() {
  static const bool started = [] {
    g_mime_init();
    return true;
  }();
  (void)started;
}

}  // namespace mail
