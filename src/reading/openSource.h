// Opening the source for the reading pass. A compressed file is
// decompressed while the pass reads it; a folder of messages is opened as
// one stream of them. Whatever went wrong part of the way is kept as a
// note that the screens show once the pass is done.
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "core/namespaces.h"
#include "program/Program.h"

namespace mavrino::reading {

// A directory that is a Maildir or an MH folder, read as one source.
bool isMailFolder(const Program& program, const std::string& name);

// Opens `sourceName` as `program.sourceFile`; false when nothing can be
// read. A compressed source is decompressed while the pass reads the
// stream. Once the pass is done, it sets `program.sources.openNote` from
// the stream's `readProblem()`.
bool openSource(Program& program);

// Tells whether Escape was pressed while a long read goes on, asking the
// keyboard a few times a second. The first other key is kept for the
// screen that follows, and no key is asked for after it.
class KeyWatch {
 public:
  explicit KeyWatch(Program& program) : program_(program), next_(program.steadyMs()) {}
  bool escaped();

 private:
  Program& program_;
  std::int64_t next_;
  bool keyWaits_ = false;
};

}  // namespace mavrino::reading
