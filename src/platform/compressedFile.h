// Sources kept compressed (gzip, bzip2, xz, zstd), told by their first
// bytes. Such a source is decompressed whole before the reading pass, and
// the bytes it holds are read by position like any file: from memory, and
// past what memory may hold, from a private temporary file that has no name.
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

struct Inflated {
  // The bytes decompressed up to where it ended; nothing only when no room
  // for them could be made at all.
  std::unique_ptr<InputFile> file;
  InflateEnd end = InflateEnd::Complete;
};

// Decompresses `source`. `goOn(compressedBytesRead)` is asked after each
// block; when it says false, decompression stops. The file made answers
// `hostPath()` with the source's path.
Inflated inflate(InputFile& source, Compression kind, const InflateRoom& room,
                 const std::function<bool(std::int64_t)>& goOn);

// Bytes free to the user in the file system of a host directory; 0 when
// it cannot be told.
std::int64_t freeBytesIn(const std::string& hostDir);

// The bytes held in memory as a file (for tests and small sources).
std::unique_ptr<InputFile> memoryFile(std::string bytes, std::string hostPath = {});

}  // namespace mavrino::platform
