// The decompressors' declarations, with every function the compressed-file
// reader calls turned into a call through the address looked up once at
// each place (lib/loader/sharedLibrary.h): only a compressed file loads its
// library. A function missing here fails to link, since the program is not
// linked with these libraries. Only platform/compressedFile.cpp includes it.
#pragma once
#include <bzlib.h>
#include <lzma.h>
#include <zlib.h>
#include <zstd.h>

#include "core/namespaces.h"
#include "sharedLibrary.h"

namespace mavrino::platform {

inline constexpr loader::SharedLibrary zlibLibrary{"libz.so.1", "zlib1g", "read a gzip file"};
inline constexpr loader::SharedLibrary bzip2Library{"libbz2.so.1.0", "libbz2-1.0",
                                                    "read a bzip2 file"};
inline constexpr loader::SharedLibrary lzmaLibrary{"liblzma.so.5", "liblzma5", "read an xz file"};
inline constexpr loader::SharedLibrary zstdLibrary{"libzstd.so.1", "libzstd1", "read a zstd file"};

}  // namespace mavrino::platform

// clang-format off
#define inflate MAVRINO_LIBRARY_CALL(::mavrino::platform::zlibLibrary, inflate)
#define inflateEnd MAVRINO_LIBRARY_CALL(::mavrino::platform::zlibLibrary, inflateEnd)
#define inflateInit2_ MAVRINO_LIBRARY_CALL(::mavrino::platform::zlibLibrary, inflateInit2_)
#define inflateReset MAVRINO_LIBRARY_CALL(::mavrino::platform::zlibLibrary, inflateReset)
#define BZ2_bzDecompress MAVRINO_LIBRARY_CALL(::mavrino::platform::bzip2Library, BZ2_bzDecompress)
#define BZ2_bzDecompressEnd MAVRINO_LIBRARY_CALL(::mavrino::platform::bzip2Library, BZ2_bzDecompressEnd)
#define BZ2_bzDecompressInit MAVRINO_LIBRARY_CALL(::mavrino::platform::bzip2Library, BZ2_bzDecompressInit)
#define lzma_code MAVRINO_LIBRARY_CALL(::mavrino::platform::lzmaLibrary, lzma_code)
#define lzma_end MAVRINO_LIBRARY_CALL(::mavrino::platform::lzmaLibrary, lzma_end)
#define lzma_stream_decoder MAVRINO_LIBRARY_CALL(::mavrino::platform::lzmaLibrary, lzma_stream_decoder)
#define ZSTD_createDStream MAVRINO_LIBRARY_CALL(::mavrino::platform::zstdLibrary, ZSTD_createDStream)
#define ZSTD_decompressStream MAVRINO_LIBRARY_CALL(::mavrino::platform::zstdLibrary, ZSTD_decompressStream)
#define ZSTD_freeDStream MAVRINO_LIBRARY_CALL(::mavrino::platform::zstdLibrary, ZSTD_freeDStream)
#define ZSTD_isError MAVRINO_LIBRARY_CALL(::mavrino::platform::zstdLibrary, ZSTD_isError)
// clang-format on
