// The directory browser: lists a directory for the user to pick a file
// (list mode), or collects the files of a series without showing anything.
#pragma once
#include "core/namespaces.h"
#include "program/Program.h"

namespace mavrino::browser {

enum class BrowseMode { List, Collect };

// List mode: lists the directory of the pattern in `pathParts.spec`; a picked
// file comes back as its full DOS name in `pathParts.spec`; Escape sets
// `escapeRequested` to 1.
// Collect mode: fills `seriesList` and `seriesFileCount` with the entries the
// pattern in `pathParts.spec` finds, filtered by `seriesKind`, `seriesRoot`
// and `seriesExt`.
void browseDirectory(Program& program, BrowseMode mode = BrowseMode::List);

}  // namespace mavrino::browser
