// A line longer than the reader's block is cut into display lines as it is
// read: the result is that of cutting the whole line at once, wherever the
// pieces end.
#include <string>
#include <vector>

#include "reading/displayLines.h"
#include "reading/lineReader.h"
#include "support/TestProgram.h"

namespace {

std::vector<std::string> linesOf(const TextBuffer& b) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < b.size(); ++i) out.emplace_back(b[i]);
  return out;
}

std::vector<std::string> wholeCut(const std::string& line, Charset charset) {
  TextBuffer b;
  appendDisplayLines(b, line, charset);
  return linesOf(b);
}

std::string repeated(const std::string& s, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += s;
  return out;
}

struct Line {
  const char* what;
  std::string text;
  Charset charset;
};

std::vector<Line> lines() {
  return {
      {"ascii", repeated("abcdefghij", 53), Charset::Utf8},
      {"tabs", repeated("ab\tcdefghijk\t\tx", 40), Charset::Utf8},
      {"two-byte and wide characters", repeated("é漢字ab\tü", 70), Charset::Utf8},
      {"combining marks after full rows", repeated(std::string(79, 'a') + "e\xcc\x81", 9),
       Charset::Utf8},
      {"code page 437", repeated("\x82\x90x\ty\xdb", 90), Charset::Cp437},
      {"exactly two rows", std::string(160, 'q'), Charset::Utf8},
  };
}

TEST(DisplayLineCutterTest, PiecesOfAnySizeCutAsTheWholeLine) {
  for (const Line& line : lines()) {
    const auto expected = wholeCut(line.text, line.charset);
    for (std::size_t piece : {1, 2, 3, 7, 79, 80, 81, 4096}) {
      TextBuffer b;
      DisplayLineCutter cutter(b, line.charset);
      for (std::size_t at = 0; at < line.text.size(); at += piece)
        cutter.add(std::string_view(line.text).substr(at, piece));
      cutter.finish();
      EXPECT_FALSE(cutter.notUtf8()) << line.what;
      EXPECT_EQ(linesOf(b), expected) << line.what << ", pieces of " << piece;
    }
  }
}

TEST(DisplayLineCutterTest, BytesThatAreNotUtf8AreFoundAcrossPieces) {
  const std::string cases[] = {
      std::string(100, 'a') + "\xff" + std::string(100, 'b'),
      std::string(100, 'a') + "\xc3",  // a character the line's end cuts off
      std::string(100, 'a') + "\xe6\xbc" + "x",
  };
  for (const std::string& text : cases) {
    TextBuffer b;
    DisplayLineCutter cutter(b, Charset::Utf8);
    for (std::size_t at = 0; at < text.size(); at += 50)
      cutter.add(std::string_view(text).substr(at, 50));
    cutter.finish();
    EXPECT_TRUE(cutter.notUtf8()) << text.size();
  }
}

class LongLineReadTest : public ProgramTest {};

// Every byte of an overlong line reaches the pieces once, in order, and the
// line itself still comes with its full length; short lines around it are
// handed out as before.
TEST_F(LongLineReadTest, AnOverlongLineComesInPiecesOfTheBlock) {
  const std::string longLine = repeated("0123456789", 1000);
  writeFile("C:\\LONG.TXT", "short\r\n" + longLine + "\r\nafter\nx");
  auto file = fs.openRead("C:\\LONG.TXT");
  LineReader reader(*file, 0, 256, 256);
  std::string streamed;
  int pieces = 0;
  reader.streamLongLines([&](std::string_view piece) {
    EXPECT_LE(piece.size(), 256u);
    streamed.append(piece);
    ++pieces;
  });
  std::vector<std::string> texts;
  std::vector<std::int64_t> lengths;
  SourceLine line;
  while (reader.next(line)) {
    texts.emplace_back(line.text);
    lengths.push_back(line.length);
  }
  EXPECT_EQ(streamed, longLine);
  EXPECT_GT(pieces, 30);
  EXPECT_EQ(texts, (std::vector<std::string>{"short", longLine.substr(0, 256), "after", "x"}));
  EXPECT_EQ(lengths, (std::vector<std::int64_t>{5, 10000, 5, 1}));
}

}  // namespace
