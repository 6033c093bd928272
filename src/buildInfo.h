// Which build this binary is; the definitions are written at build time.
#pragma once

// The release version, e.g. "0.1.0".
const char* buildVersion();
// "built from git commit ..." (and whether the tree had changes not
// committed), or that the tree was not a git checkout.
const char* buildOrigin();
