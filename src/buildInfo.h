// Which build this binary is; the definitions are written at build time.
#pragma once

// The release version, e.g. "0.1.0".
const char* buildVersion();
// "built from git commit ..." (and whether the tree had changes not
// committed), or why no commit is known.
const char* buildOrigin();
