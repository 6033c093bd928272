// The line reader against a plain reference split, across block borders.
#include <string>
#include <vector>

#include "reading/lineReader.h"
#include "support/TestProgram.h"

namespace {

// One line as either splitter reports it: start is the offset of its first byte, next the offset
// just past its line end. The defaulted comparison makes a wrong offset or flag fail a test even
// when the text matches.
struct Piece {
  std::string text;
  std::int64_t start, next;
  bool hasTab;
  bool hasHighByte;
  bool operator==(const Piece&) const = default;
};

bool highIn(const std::string& s) {
  // Where char is signed, a byte such as 0xE9 is negative and would never compare as 0x80 or more
  // without the cast.
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  return false;
}

// CR, LF and CR LF each end one line. Empty input gives no pieces, and a line end at the very end
// adds no empty piece after it.
std::vector<Piece> referenceSplit(const std::string& s) {
  std::vector<Piece> out;
  std::size_t i = 0;
  while (i < s.size()) {
    std::size_t cut = s.find_first_of("\r\n", i);
    if (cut == std::string::npos) {
      // An unterminated last line has no end to step over, so its next is the size of the input.
      out.push_back({s.substr(i), static_cast<std::int64_t>(i), static_cast<std::int64_t>(s.size()),
                     s.find('\t', i) != std::string::npos, highIn(s.substr(i))});
      break;
    }
    // For "\r\r\n" at offset 11, the first CR ends a line alone (next 12) and the second takes the
    // LF with it (next 14).
    std::size_t next = cut + ((s[cut] == '\r' && cut + 1 < s.size() && s[cut + 1] == '\n') ? 2 : 1);
    std::string text = s.substr(i, cut - i);
    out.push_back({text, static_cast<std::int64_t>(i), static_cast<std::int64_t>(next),
                   text.find('\t') != std::string::npos, highIn(text)});
    i = next;
  }
  return out;
}

class LineReaderTest : public ProgramTest {
 protected:
  std::vector<Piece> split(const std::string& bytes, std::size_t block, std::size_t limit = 0) {
    writeFile("C:\\LINES.TXT", bytes);
    auto file = fs.openRead("C:\\LINES.TXT");
    LineReader reader(*file, 0, block, limit);
    std::vector<Piece> out;
    SourceLine line;
    while (reader.next(line)) {
      out.push_back({std::string(line.text), line.start, line.next, line.hasTab, line.hasHighByte});
      // Holds only for uncut lines, so the test of the limit drives the reader itself.
      EXPECT_EQ(line.length, static_cast<std::int64_t>(line.text.size()));
    }
    return out;
  }
};

TEST_F(LineReaderTest, SplitsLikeTheReferenceForEveryBlockSize) {
  std::string bytes = "ab\r\ncd\ref\n\n\r\r\nlong line\there\r\n\n\rx\r\n\ttab at 16 bytes..\nlast";
  // The 58 bytes fit in one block of 64 or 4096; the smaller sizes need several.
  for (std::size_t block : {16u, 17u, 19u, 23u, 64u, 4096u}) {
    EXPECT_EQ(split(bytes, block), referenceSplit(bytes)) << "block " << block;
  }
}

// A byte outside ASCII is noted for its own line only, on either side of
// a line end in the same 16 bytes, and across block borders.
TEST_F(LineReaderTest, NotesBytesOutsideAsciiPerLine) {
  std::string bytes = "ascii\n\xc3\xa9t\xe9\r\nplain\r\xb0\nnext line of ascii\nlast\xff";
  for (std::size_t block : {16u, 17u, 21u, 4096u}) {
    EXPECT_EQ(split(bytes, block), referenceSplit(bytes)) << "block " << block;
  }
}

TEST_F(LineReaderTest, LineLongerThanTheBlockGrowsIt) {
  std::string bytes = std::string(100, 'a') + "\r\n" + std::string(40, 'b');
  // With the limit left at 0, all 100 bytes must come back despite the 16-byte block.
  EXPECT_EQ(split(bytes, 16), referenceSplit(bytes));
}

TEST_F(LineReaderTest, LineOverTheLimitComesAsItsStartWithItsFullLength) {
  std::string bytes = "one\n" + std::string(100, 'a') + "\r\ntwo\n";
  writeFile("C:\\LINES.TXT", bytes);
  auto file = fs.openRead("C:\\LINES.TXT");
  LineReader reader(*file, 0, 16, 16);
  SourceLine line;
  ASSERT_TRUE(reader.next(line));
  ASSERT_TRUE(reader.next(line));
  EXPECT_EQ(line.text, std::string(16, 'a'));
  EXPECT_EQ(line.length, 100);
  // 4 bytes of "one\n", 100 of text and 2 of CR LF: the uncut remainder is still counted.
  EXPECT_EQ(line.next, 106);
  ASSERT_TRUE(reader.next(line));
  EXPECT_EQ(line.text, "two");
  EXPECT_FALSE(reader.next(line));
}

}  // namespace
