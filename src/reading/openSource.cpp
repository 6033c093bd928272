#include "reading/openSource.h"

#include <algorithm>
#include <cstdlib>

#include "core/namespaces.h"
#include "platform/compressedFile.h"
#include "platform/mailFolder.h"
#include "platform/memory.h"

namespace mavrino::reading {

namespace {

// A temporary file too large for memory goes to a disk rather than to a
// memory file system where one is named.
std::string spillDirectory(const Program& program) {
  if (auto dir = environmentValue(program.env, "TMPDIR"); dir && !dir->empty()) return *dir;
  return "/var/tmp";
}

// The first 64 MB (at most half the free memory, or MAVRINO_DECOMPRESS_
// MEMORY bytes) are held in memory, the rest in the temporary file, up
// to nine tenths of the free disk: a stream that would take more (a
// decompression bomb) stops before it does. Measured on 1 GB of mbox,
// the pass over the temporary file (in the page cache) is as fast as
// over memory, with a fraction of the memory held.
std::int64_t memoryRoom(const Program& program) {
  if (auto bytes = environmentValue(program.env, "MAVRINO_DECOMPRESS_MEMORY")) {
    try {
      return std::max<std::int64_t>(std::stoll(*bytes), 0);
    } catch (const std::exception&) {
    }
  }
  constexpr std::int64_t inMemory = std::int64_t{64} << 20;
  return std::clamp<std::int64_t>(freeMemoryBytes(program.env) / 2, 0, inMemory);
}

InflateRoom roomFor(const Program& program) {
  InflateRoom room;
  room.memory = memoryRoom(program);
  room.tempDir = spillDirectory(program);
  room.disk = std::max<std::int64_t>(freeBytesIn(room.tempDir) / 10 * 9, 0);
  return room;
}

}  // namespace

bool isMailFolder(const Program& program, const std::string& name) {
  if (program.fs.kind(name) != FileKind::Directory) return false;
  auto host = program.fs.hostPath(name);
  return host && mailFolderKind(*host) != MailFolder::None;
}

bool openSource(Program& program) {
  program.sources.openNote.clear();
  const std::string& name = program.state.sourceName;
  if (isMailFolder(program, name)) {
    program.sourceFile = openMailFolder(*program.fs.hostPath(name));
    return program.sourceFile != nullptr;
  }
  program.sourceFile = program.fs.openRead(name);
  if (!program.sourceFile) return false;
  const Compression kind = compressionOf(*program.sourceFile);
  if (kind != Compression::None)
    program.sourceFile = inflating(std::move(program.sourceFile), kind, roomFor(program));
  return true;
}

bool KeyWatch::escaped() {
  if (keyWaits_) return false;
  const std::int64_t now = program_.steadyMs();
  if (now < next_) return false;
  next_ = now + 100;
  Key k = program_.console.pollKey();
  if (k == key::Escape) return true;
  if (!k.empty()) {
    program_.console.putBack(k);
    keyWaits_ = true;
  }
  return false;
}

}  // namespace mavrino::reading
