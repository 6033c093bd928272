// GMime is started once per process before its first use.
#pragma once

namespace mail {

void initGmime();

}  // namespace mail
