// LZ4's declarations, with every function the packing of text in memory
// calls turned into a call through the address looked up once at each
// place (lib/loader/sharedLibrary.h): only work that packs text loads the
// library. Only platform/packedText.cpp includes it.
#pragma once
#include <lz4.h>

#include "core/namespaces.h"
#include "sharedLibrary.h"

namespace mavrino::platform {

inline constexpr loader::SharedLibrary lz4Library{"liblz4.so.1", "liblz4-1",
                                                  "keep the index lines packed"};

}  // namespace mavrino::platform

// clang-format off
#define LZ4_compressBound MAVRINO_LIBRARY_CALL(::mavrino::platform::lz4Library, LZ4_compressBound)
#define LZ4_compress_default MAVRINO_LIBRARY_CALL(::mavrino::platform::lz4Library, LZ4_compress_default)
#define LZ4_decompress_safe MAVRINO_LIBRARY_CALL(::mavrino::platform::lz4Library, LZ4_decompress_safe)
// clang-format on
