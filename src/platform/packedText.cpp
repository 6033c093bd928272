#include "platform/packedText.h"

#include <cstdint>
#include <cstring>

#include "core/namespaces.h"
#include "platform/decompressorCalls.h"

namespace mavrino::platform {

namespace {

// The first byte says how the rest is kept.
constexpr char asIs = 'R';
constexpr char zstdFrame = 'Z';
// Below this the packing costs more than it saves.
constexpr std::size_t smallest = 4096;
// zstd's fastest regular level: the text is packed on the pass's threads.
constexpr int level = 1;

}  // namespace

std::string packText(std::string_view text) {
  std::string out;
  if (text.size() >= smallest) {
    const std::size_t bound = ZSTD_compressBound(text.size());
    out.resize(1 + sizeof(std::uint64_t) + bound);
    const std::uint64_t size = text.size();
    std::memcpy(out.data() + 1, &size, sizeof size);
    const std::size_t made =
        ZSTD_compress(out.data() + 1 + sizeof size, bound, text.data(), text.size(), level);
    if (!ZSTD_isError(made) && made < text.size()) {
      out[0] = zstdFrame;
      out.resize(1 + sizeof size + made);
      out.shrink_to_fit();
      return out;
    }
  }
  out.assign(1, asIs);
  out.append(text);
  return out;
}

bool unpackText(std::string_view packed, std::string& out) {
  out.clear();
  if (packed.empty()) return false;
  if (packed[0] == asIs) {
    out.assign(packed.substr(1));
    return true;
  }
  std::uint64_t size = 0;
  if (packed[0] != zstdFrame || packed.size() < 1 + sizeof size) return false;
  std::memcpy(&size, packed.data() + 1, sizeof size);
  out.resize(size);
  const std::string_view frame = packed.substr(1 + sizeof size);
  const std::size_t made = ZSTD_decompress(out.data(), size, frame.data(), frame.size());
  if (ZSTD_isError(made) || made != size) {
    out.clear();
    return false;
  }
  return true;
}

}  // namespace mavrino::platform
