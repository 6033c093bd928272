// The compact line buffer against a vector of strings doing the same.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/TextBuffer.h"

namespace {

using mavrino::core::TextBuffer;

std::vector<std::string> linesOf(const TextBuffer& b) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < b.size(); ++i) out.emplace_back(b[i]);
  return out;
}

TEST(TextBufferTest, KeepsLinesThroughGrowingResizingAndCopies) {
  TextBuffer b{""};
  std::vector<std::string> expected{""};
  for (int i = 0; i < 5000; ++i) {
    std::string line(static_cast<std::size_t>(i % 90), static_cast<char>('a' + i % 26));
    b.push_back(line);
    expected.push_back(line);
  }
  b.push_back(b[7]);  // a line of the buffer itself, while the block may move
  expected.push_back(expected[7]);
  EXPECT_EQ(linesOf(b), expected);

  TextBuffer copy = b;
  b.resize(3);
  b.resize(6);
  EXPECT_EQ(linesOf(b),
            (std::vector<std::string>{expected[0], expected[1], expected[2], "", "", ""}));
  b.push_back("after");
  EXPECT_EQ(b[6], "after");
  EXPECT_EQ(linesOf(copy), expected);

  TextBuffer other;
  other.swap(copy);
  EXPECT_TRUE(copy.empty());
  EXPECT_EQ(other.size(), expected.size());
  other.assign(2, "x");
  EXPECT_EQ(linesOf(other), (std::vector<std::string>{"x", "x"}));
}

// A header of another length takes the place of the first lines; the rest
// stay, and later lines still append after everything.
TEST(TextBufferTest, ReplaceFrontKeepsTheRest) {
  struct Case {
    std::size_t end;
    std::vector<std::string> front;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {3, {"H1"}, {"", "H1", "c", "d"}},
      {3, {"H1", "H2", "H3", "H4"}, {"", "H1", "H2", "H3", "H4", "c", "d"}},
      {1, {"H", ""}, {"", "H", "", "a", "b", "c", "d"}},
      {5, {"only"}, {"", "only"}},
  };
  for (const auto& c : cases) {
    TextBuffer b{"", "a", "b", "c", "d"};
    b.replaceFront(c.end, c.front);
    EXPECT_EQ(linesOf(b), c.expected) << c.end;
    b.push_back("z");
    EXPECT_EQ(b[b.size() - 1], "z");
  }
}

}  // namespace
