// GMime is started once per process before its first use.
#pragma once

#include "core/namespaces.h"

namespace mavrino::mail {

using namespace mavrino::core;

void initGmime();

}  // namespace mavrino::mail
