#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "platform/memory.h"

namespace {

using mavrino::platform::availableMemoryOf;

TEST(AvailableMemory, TakesTheMemAvailableLineInKilobytes) {
  struct Case {
    std::string text;
    std::optional<std::int64_t> bytes;
  };
  const Case cases[] = {
      {"MemTotal:       24678072 kB\nMemFree:         1000 kB\nMemAvailable:   "
       "20971520 kB\nBuffers:  5 kB\n",
       std::int64_t{20971520} * 1024},
      // The first line, and a last line without its newline.
      {"MemAvailable: 7 kB\nMemFree: 9 kB\n", 7 * 1024},
      {"MemFree: 9 kB\nMemAvailable: 12 kB", 12 * 1024},
      // A name that only ends as the wanted one, and none at all.
      {"XMemAvailable: 5 kB\nMemFree: 9 kB\n", std::nullopt},
      {"MemTotal: 1 kB\n", std::nullopt},
      {"", std::nullopt},
      // A line with no number.
      {"MemAvailable: kB\n", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(availableMemoryOf(c.text), c.bytes) << c.text;
}

}  // namespace
