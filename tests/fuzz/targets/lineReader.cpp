// The line reader against a plain split of the same bytes: a line ends at
// CR LF, CR or LF. Input: block size, line limit, read size and the start
// position as choices, then the file.
#include "reading/lineReader.h"

#include <algorithm>
#include <string>

#include "fuzzSupport.h"

using namespace fuzzing;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input input(data, size);
  std::size_t block = 16 + input.byte();
  std::size_t limitChoice = input.byte();
  std::size_t chunk = input.byte() % 8;  // 0: whole reads
  std::size_t from = input.byte();
  std::string bytes(input.rest());
  from = std::min(from % 4 == 0 ? 0 : from, bytes.size());
  // No limit, or one below, at or above the block.
  std::size_t limit = limitChoice % 3 == 0 ? 0 : 1 + limitChoice;
  std::size_t kept = limit == 0 ? 0 : std::min(limit, block);

  MemoryFile file(bytes, chunk);
  LineReader reader(file, static_cast<std::int64_t>(from), block, limit);
  std::string_view all(bytes);
  SourceLine got;
  for (const PlainLine& want : plainLines(all, static_cast<std::int64_t>(from))) {
    require(reader.next(got), "a line is missing at", std::to_string(want.start));
    std::string detail = "at " + std::to_string(want.start) + ": " + escaped(got.text);
    require(got.start == want.start && got.length == want.length && got.next == want.next,
            "the line's position, length and end", detail);
    std::string_view line =
        all.substr(static_cast<std::size_t>(want.start), static_cast<std::size_t>(want.length));
    require(line.starts_with(got.text), "the text is the line's start", detail);
    if (kept == 0 || line.size() <= kept) {
      require(got.text.size() == line.size(), "a line within the limit is whole", detail);
    } else {
      require(got.text.size() >= kept, "an overlong line keeps at least the limit", detail);
    }
    require(got.hasTab == (got.text.find('\t') != std::string_view::npos),
            "the TAB mark matches the text", detail);
  }
  require(!reader.next(got), "no line after the last");
  require(!reader.failed(), "no read error");
  return 0;
}
