// Sources kept compressed (gzip, bzip2, xz, zstd), told by their first
// bytes. Such a source is decompressed as it is read, and the bytes it
// holds are read by position like any file: from memory, and past what
// memory may hold, from a private temporary file that has no name.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/namespaces.h"
#include "platform/HostFs.h"

namespace mavrino::platform {

enum class Compression { None, Gzip, Bzip2, Xz, Zstd };

// The compression the file's first bytes name; None for any other file
// (a ".gz" name that holds plain text is read as it is).
Compression compressionOf(InputFile& file);
// "gzip", "bzip2", "xz", "zstd".
std::string_view compressionName(Compression kind);

// How much of the machine the decompressed bytes may take.
struct InflateRoom {
  std::int64_t memory = 0;  // bytes held in memory
  std::int64_t disk = 0;    // bytes beyond those written to the temporary file
  std::string tempDir;      // host directory of the temporary file
};

enum class InflateEnd {
  Complete,   // the whole stream
  Damaged,    // the decoder met bytes it cannot read
  Truncated,  // the file ends inside the stream
  Stopped,    // the caller said stop
  TooLarge,   // going on would take more than the room
  ReadError,  // the compressed file could not be read
};

// The message for a stream that ended early; empty for a complete one.
std::string problemText(InflateEnd end, Compression kind);

// The source decompressed on a thread of its own while it is read, so the
// reading pass can go on as the bytes come: a read past what is there yet
// waits for it. `size()` grows until `complete()`; `stop()` ends it where
// it has got to; `readProblem()` says why it ended early, once it has.
std::unique_ptr<InputFile> inflating(std::unique_ptr<InputFile> source, Compression kind,
                                     const InflateRoom& room);

// Bytes free to the user in the file system of a host directory; 0 when
// it cannot be told.
std::int64_t freeBytesIn(const std::string& hostDir);

// The bytes held in memory as a file (for tests and small sources).
std::unique_ptr<InputFile> memoryFile(std::string bytes, std::string hostPath = {});

}  // namespace mavrino::platform
