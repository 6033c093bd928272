// `mavrino --index` of a large source makes its lines while the pass reads
// it: the lines must be those made from the source after the pass, for
// every piece size, wherever an item's header lies from its end.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "reading/indexLine.h"
#include "reading/indexTails.h"
#include "reading/readSource.h"
#include "support/TestProgram.h"

namespace {

using reading::OnePassEnd;

class IndexTailsTest : public ProgramTest {
 protected:
  void read(const std::string& bytes) {
    writeFile("C:\\SOURCE.TXT", bytes);
    state.sourceName = "C:\\SOURCE.TXT";
    state.format = Format::NewsMail;
    ASSERT_TRUE(runReadingPass(program));
  }
  // The lines as the index command makes them from the source.
  std::string linesFromTheSource() {
    std::string out;
    reading::printedIndexLines(program, 1, state.itemCount, out);
    return out;
  }
  OnePassEnd linesInOnePass(std::int64_t piece, std::string& lines) {
    ParallelOptions options;
    options.pieceBytes = options.firstPieceBytes = piece;
    options.threads = 3;
    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* out = ::open_memstream(&text, &size);
    InputFile& file = *program.sourceFile;
    OnePassEnd end = reading::printIndexInOnePass(
        file, {state.format, program.reader.fallback, &file.parts()}, options, out);
    std::fclose(out);
    lines.assign(text, size);
    std::free(text);
    return end;
  }
};

std::string newsItem(const std::string& header, const std::string& body, const char* end = "\n") {
  std::string item;
  for (char c : header + "\n" + body + "\n.\n") {
    if (c == '\n') {
      item += end;
    } else {
      item += c;
    }
  }
  return item;
}

// Folded and encoded fields, an 8-bit sender in its item's declared
// charset, items without fields, CR LF ends, a body longer than any
// reader's block between a header and the item's end, and text after the
// last period line.
std::string newsSource(bool longBodies) {
  std::string s;
  for (int m = 1; m <= 400; ++m) {
    const std::string n = std::to_string(m);
    switch (m % 7) {
      case 0:
        s += newsItem("Subject: =?utf-8?q?D=C3=A9j=C3=A0_" + n + "?=\n\tfolded on\nFrom: A <a@x>",
                      "body " + n);
        break;
      case 1:
        s += newsItem(
            "MIME-Version: 1.0\nContent-Type: text/plain; charset=iso-8859-1\n"
            "From: J\xf6rg " +
                n + " <j@x>\nSubject: caf\xe9\nDate: 3 Jun 2024",
            "body");
        break;
      case 2: s += ".\n"; break;
      case 3:
        s += newsItem("Date: Mon, 3 Jun 2024 10:00:00\nSubject: crlf " + n, "body", "\r\n");
        break;
      case 4:
        if (longBodies && m % 100 == 4) {
          s += newsItem("From: Long <l@x>\nSubject: long " + n,
                        std::string(1200000, 'x') + "\n" + std::string(70000, 'y'));
          break;
        }
        [[fallthrough]];
      default: s += newsItem("From: Plain " + n + "\nSubject: plain " + n, "line\nline"); break;
    }
  }
  // The last item's sender is 8-bit in its charset, and text follows it.
  s += newsItem("Content-Type: text/plain; charset=iso-8859-2\nFrom: \xa9imon <s@x>", "last");
  s += "From: after the last period line\n";
  return s;
}

std::string mboxSource(bool longBodies) {
  std::string s = "text before the first message\n\n";
  for (int m = 1; m <= 300; ++m) {
    s += "From sender@example.org Mon Sep 17 00:00:00 2001\n";
    s += "From: Sender " + std::to_string(m) + " <s@example.org>\n";
    s += "Subject: =?iso-8859-1?q?caf=E9_" + std::to_string(m) + "?=\n";
    if (m % 5 == 0) s += "Content-Type: text/plain; charset=iso-8859-1\nTo: r\xe9my <r@x>\n";
    s += "Date: Tue, 4 Jun 2024 10:00:00 +0000\n\n";
    s += longBodies && m % 50 == 0 ? std::string(1100000, 'b') + "\n" : "body\n";
    s += "\n";
  }
  s += "From last@example.org Mon Sep 17 00:00:00 2001\nFrom: \xe9ric <e@x>\nMIME-Version: 1.0\n"
       "Content-Type: text/plain; charset=iso-8859-1\n\nlast\n";
  return s;
}

// Bodies longer than the readers' blocks put an item's header far from its
// end; tiny pieces put the pieces' edges everywhere.
TEST_F(IndexTailsTest, LinesMadeWhileReadingAreThoseMadeFromTheSource) {
  struct Case {
    const char* name;
    std::string source;
    const char* shown;  // a field the charset lookup or the decoding gives
    std::vector<std::int64_t> pieces;
  };
  const std::vector<std::int64_t> tiny{1, 64, 4096}, large{4096, 65536, 1 << 20, 1 << 23};
  const Case cases[] = {
      {"news", newsSource(false), "Jörg", tiny},
      {"mbox", mboxSource(false), "café", tiny},
      {"news with long bodies", newsSource(true), "Šimon", large},
      {"mbox with long bodies", mboxSource(true), "éric", large},
  };
  for (const Case& c : cases) {
    read(c.source);
    const std::string expected = linesFromTheSource();
    ASSERT_GT(state.itemCount, 290) << c.name;
    ASSERT_NE(expected.find(c.shown), std::string::npos) << c.name;
    for (std::int64_t piece : c.pieces) {
      std::string lines;
      EXPECT_EQ(linesInOnePass(piece, lines), OnePassEnd::Printed) << c.name << " " << piece;
      EXPECT_TRUE(lines == expected) << c.name << " piece " << piece;
    }
  }
}

}  // namespace
