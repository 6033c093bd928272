// Opening the source for the reading pass. A compressed file is
// decompressed first, under the "Reading:" line; a folder of messages is
// opened as one stream of them. Whatever went wrong part of the way is
// kept as a note that the screens show once the pass is done.
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "core/namespaces.h"
#include "program/Program.h"

namespace mavrino::sources {

// A directory that is a Maildir or an MH folder, read as one source.
bool isMailFolder(const Program& program, const std::string& name);

// Sets `program.sourceFile` from `sourceName`; false when nothing can be
// read. `progress` draws how far decompression has come. `program.sources.
// openNote` is the message for a source read only in part, else empty.
bool openSource(Program& program, const std::function<void(std::string_view)>& progress);

}  // namespace mavrino::sources
