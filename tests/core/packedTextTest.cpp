#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/packedText.h"

namespace {

using mavrino::platform::packText;
using mavrino::platform::unpackText;

std::string randomBytes(std::size_t size) {
  std::mt19937 rng(7);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(rng());
  return bytes;
}

std::string indexLines(std::size_t size) {
  std::string text;
  for (int n = 0; text.size() < size; ++n)
    text += "Sender " + std::to_string(n % 97) + "   Re: the subject of item " + std::to_string(n) +
            "\n";
  text.resize(size);
  return text;
}

// Whatever it is given, text comes back as it went in: short text, text
// just either side of the size where packing starts, text that packs well
// and bytes that do not pack at all.
TEST(PackedText, EveryTextComesBackWhole) {
  const std::string texts[] = {
      "",
      "one short line\n",
      indexLines(4095),
      indexLines(4096),
      indexLines(1 << 20),
      randomBytes(4096),
      randomBytes(1 << 16),
      std::string(1 << 16, '\0'),
  };
  for (const std::string& text : texts) {
    const std::string packed = packText(text);
    std::string back = "left over";
    ASSERT_TRUE(unpackText(packed, back)) << text.size();
    EXPECT_EQ(back, text) << text.size();
  }
  // Text that packs well takes less room; bytes that do not pack take one
  // byte more than they had.
  EXPECT_LT(packText(indexLines(1 << 20)).size(), std::size_t{1} << 18);
  EXPECT_EQ(packText(randomBytes(1 << 16)).size(), (std::size_t{1} << 16) + 1);
}

// Bytes packText did not make are refused and leave nothing behind.
TEST(PackedText, BytesItDidNotMakeAreRefused) {
  const std::string packed = packText(indexLines(1 << 16));
  std::string wrongSize = packed;
  wrongSize[1] = static_cast<char>(wrongSize[1] + 1);
  const std::string cases[] = {
      "", "Xsome text", packed.substr(0, 5), packed.substr(0, packed.size() / 2), wrongSize,
  };
  for (const std::string& bytes : cases) {
    std::string out = "left over";
    EXPECT_FALSE(unpackText(bytes, out)) << bytes.size();
    EXPECT_TRUE(out.empty()) << bytes.size();
  }
}

}  // namespace
