/*
 * Packs a text into one string that describes itself, and unpacks it again. The first byte is a
 * mark: after 'R' comes the text unchanged, after 'L' its length in eight bytes and then the LZ4
 * block. unpackText() goes by the mark and leaves `out` empty whenever it returns false.
 */
#include "platform/packedText.h"

#include <cstdint>
#include <cstring>

#include "core/namespaces.h"
#include "platform/packingCalls.h"

namespace mavrino::platform {

namespace {

// The first byte says how the rest is kept.
constexpr char asIs = 'R';
constexpr char lz4Block = 'L';
// Below this the packing costs more than it saves.
constexpr std::size_t smallest = 4096;

}  // namespace

std::string packText(std::string_view text) {
  std::string out;
  if (text.size() >= smallest && text.size() <= static_cast<std::size_t>(LZ4_MAX_INPUT_SIZE)) {
    const int bound = LZ4_compressBound(static_cast<int>(text.size()));
    const std::uint64_t size = text.size();
    // Room for the worst case, so that the compression cannot fail for want of space; the string
    // is cut to the real length afterwards.
    out.resize(1 + sizeof size + static_cast<std::size_t>(bound));
    std::memcpy(out.data() + 1, &size, sizeof size);
    const int made = LZ4_compress_default(text.data(), out.data() + 1 + sizeof size,
                                          static_cast<int>(text.size()), bound);
    // Text that does not get smaller is kept as it is. 5000 bytes packed into 1200 make a string
    // of 1 + 8 + 1200 = 1209.
    if (made > 0 && static_cast<std::size_t>(made) < text.size()) {
      out[0] = lz4Block;
      out.resize(1 + sizeof size + static_cast<std::size_t>(made));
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
  // Even an empty text packs to its mark, so no bytes at all cannot come from packText().
  if (packed.empty()) return false;
  if (packed[0] == asIs) {
    out.assign(packed.substr(1));
    return true;
  }
  std::uint64_t size = 0;
  if (packed[0] != lz4Block || packed.size() < 1 + sizeof size) return false;
  std::memcpy(&size, packed.data() + 1, sizeof size);
  // Checked before the resize, so that a damaged length neither asks for a huge buffer nor
  // overflows the int passed to LZ4.
  if (size > static_cast<std::uint64_t>(LZ4_MAX_INPUT_SIZE)) return false;
  out.resize(size);
  const std::string_view block = packed.substr(1 + sizeof size);
  const int made = LZ4_decompress_safe(block.data(), out.data(), static_cast<int>(block.size()),
                                       static_cast<int>(size));
  if (made < 0 || static_cast<std::uint64_t>(made) != size) {
    out.clear();
    return false;
  }
  return true;
}

}  // namespace mavrino::platform
