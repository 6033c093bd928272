// GMime is started once per process before its first use.
#pragma once

#include "core/namespaces.h"

namespace mavrino::mail {

void initGmime();

}  // namespace mavrino::mail
