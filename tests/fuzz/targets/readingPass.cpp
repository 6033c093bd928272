// The reading pass of a source in each format, then the buffer sizing and
// every item (up to a few) loaded and shown through the header filter.
// Input: one byte of choices (format, free memory, full header, the piece
// size of the one-pass index), the file.
#include <algorithm>
#include <array>
#include <fstream>

#include "fuzzSupport.h"
#include "platform/compressedFile.h"
#include "reading/indexLine.h"

using namespace fuzzing;

namespace {

// Free memory as the sizing sees it: plenty, enough for a reduced buffer
// only, for line positions only, and nothing.
constexpr std::array<const char*, 4> freeMemory{"1000000000", "70000", "65600", "0"};
constexpr std::int64_t itemsShown = 8;

void writeSource(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  require(out.good(), "the source could not be written");
}

std::string offsetsText(const Program& program) {
  std::string out = "item starts:";
  for (std::size_t k = 1; k < program.itemOffsets.size(); ++k)
    out += " " + std::to_string(program.itemOffsets[k]);
  return out;
}

void checkItemTables(const Program& program, std::int64_t fileSize) {
  const ProgramState& s = program.state;
  require(s.itemCount >= 1, "at least one item");
  require(program.itemFields.size() == static_cast<std::size_t>(s.itemCount) + 1,
          "one index record per item");
  // Made one by one from small reads, or in turn from large blocks: the same lines.
  IndexLineMaker maker(program, 64);
  for (std::int64_t k = 1; k <= s.itemCount; ++k)
    require(indexLineOf(program, k) == maker.line(k), "an index line is made alike",
            std::to_string(k));
  require(program.itemOffsets.size() >= static_cast<std::size_t>(s.itemCount) + 1,
          "one start per item");
  for (std::int64_t k = 1; k <= s.itemCount; ++k) {
    std::int64_t at = program.itemOffsets[static_cast<std::size_t>(k)];
    require(at >= 1 && at <= fileSize + 1, "an item starts inside the file", offsetsText(program));
    if (k > 1)
      require(at > program.itemOffsets[static_cast<std::size_t>(k - 1)],
              "items start in file order", offsetsText(program));
  }
}

void checkLoadedItem(Program& program, std::int64_t fileSize) {
  const ProgramState& s = program.state;
  require(s.loadedLineCount >= 1, "a loaded item has a line");
  require(s.itemLineCount >= 1 && s.itemLineCount <= s.loadedLineCount + 6,
          "the filtered item adds at most its condensed header and a blank");
  if (s.showFromFile == 1) {
    require(program.lineOffsets.size() == static_cast<std::size_t>(s.loadedLineCount) + 1,
            "one position per line");
    for (std::size_t k = 1; k < program.lineOffsets.size(); ++k)
      require(program.lineOffsets[k] >= 1 && program.lineOffsets[k] <= fileSize + 1,
              "a line starts inside the file");
    return;
  }
  require(program.textBuffer.size() >= static_cast<std::size_t>(s.itemLineCount) + 1,
          "the buffer holds the item's lines");
  for (std::int64_t k = 1; k <= s.itemLineCount; ++k) {
    std::string_view line = program.textBuffer[static_cast<std::size_t>(k)];
    require(displayLineColumns(line, program) <= 80, "a display line fits a row", escaped(line));
  }
}

// A line wider than a row is tested without its outer blanks.
bool periodLine(std::string_view line) {
  if (line.size() > 10 && sourceLineColumns(line) > 80) {
    std::size_t first = line.find_first_not_of(' '), last = line.find_last_not_of(' ');
    if (first != std::string_view::npos) line = line.substr(first, last - first + 1);
  }
  return line == ".";
}

// News/Mail: an item ends at a line of a single period; text after the
// last such line belongs to the last item.
void checkNewsItems(const Program& program, std::string_view bytes) {
  const ProgramState& s = program.state;
  std::vector<std::int64_t> starts{1};
  for (const PlainLine& line : plainLines(bytes)) {
    auto text =
        bytes.substr(static_cast<std::size_t>(line.start), static_cast<std::size_t>(line.length));
    if (periodLine(text)) starts.push_back(line.next + 1);
  }
  auto items = static_cast<std::int64_t>(std::max<std::size_t>(starts.size() - 1, 1));
  require(s.itemCount == items, "one item per period line", offsetsText(program));
  for (std::int64_t k = 1; k <= s.itemCount; ++k)
    require(
        program.itemOffsets[static_cast<std::size_t>(k)] == starts[static_cast<std::size_t>(k - 1)],
        "an item begins after a period line", offsetsText(program));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input input(data, size);
  std::uint8_t choice = input.byte();
  std::string_view bytes = input.rest();
  FuzzProgram fuzz(Env{{"MAVRINO_FREE_MEMORY", freeMemory[(choice >> 2) & 3]}});
  Program& program = fuzz.program;
  ProgramState& s = program.state;
  writeSource(scratchDirectory() + "/SOURCE.TXT", bytes);
  s.sourceName = "C:\\SOURCE.TXT";
  selectSourceFormat(s, choice);
  s.showFullHeader = (choice >> 4) & 1;

  require(readingPass(program), "the source is read");
  auto fileSize = static_cast<std::int64_t>(bytes.size());
  checkItemTables(program, fileSize);
  // Bytes that begin as a compressed file does are read as one: what they
  // hold is not their own lines (a damaged stream holds none).
  MemoryFile asFile{std::string(bytes)};
  if (compressionOf(asFile) == Compression::None) {
    require(program.reader.counts.totalLines == static_cast<std::int64_t>(plainLines(bytes).size()),
            "every line is counted");
    if (s.format == Format::NewsMail) {
      checkNewsItems(program, bytes);
      // `--index` of a large source makes its lines while it reads: the
      // same lines, wherever the pieces meet.
      const std::int64_t piece = std::int64_t{1} << ((choice >> 5) * 2);
      require(indexInOnePass(program, piece) == indexFromTheSource(program),
              "the index made while reading is the index made after", std::to_string(piece));
    }
  }
  sizeItemBuffers(program);
  for (std::int64_t k = 1; k <= std::min(s.itemCount, itemsShown); ++k) {
    s.itemNo = k;
    loadAndShowItem(program);
    checkLoadedItem(program, fileSize);
  }
  return 0;
}
