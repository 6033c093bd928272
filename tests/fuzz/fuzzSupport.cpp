/*
 * Runs the program's reading, viewing and index code on fuzz input without a terminal, and aborts
 * the process when a property is broken. A target builds a FuzzProgram, chooses a format and runs
 * the reading pass; the later adapters work on the state kept in that Program. indexFromTheSource
 * takes its range from itemCount, and indexInOnePass dereferences sourceFile, so a source must be
 * open by then. The scratch directory is shared by all FuzzPrograms of the process, so files
 * written for one input remain for the next unless the target removes them.
 */
#include "fuzzSupport.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "program/startUp.h"
#include "reading/bufferSizing.h"
#include "reading/displayLines.h"
#include "reading/indexLine.h"
#include "reading/indexTails.h"
#include "reading/loadItem.h"
#include "reading/readSource.h"
#include "viewer/viewer.h"

namespace fuzzing {

void require(bool holds, std::string_view what, std::string_view detail) {
  if (holds) return;
  // A string_view need not end in NUL, so the lengths are passed as precisions; a NUL inside the
  // text still cuts the output short.
  std::fprintf(stderr, "property failed: %.*s\n%.*s\n", static_cast<int>(what.size()), what.data(),
               static_cast<int>(detail.size()), detail.data());
  // Abort runs no static destructors, so the scratch directory stays on disk after a failure.
  std::abort();
}

bool checking(std::string_view check) {
  // Read once, at the first call. The added commas make only whole names match: the list "ab,c"
  // becomes ",ab,c,", which holds ",c," but not ",b,".
  static const std::string skipped = [] {
    const char* list = std::getenv("MAVRINO_FUZZ_SKIP");
    return "," + std::string(list != nullptr ? list : "") + ",";
  }();
  return skipped.find("," + std::string(check) + ",") == std::string::npos;
}

std::string escaped(std::string_view bytes, std::size_t limit) {
  std::string out;
  for (char c : bytes.substr(0, limit)) {
    // Without the cast a byte such as 0xFF could be negative and print as FFFFFFFF.
    auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7F && c != '\\') {
      out += c;
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", u);
      out += hex;
    }
  }
  if (bytes.size() > limit) out += "...";
  return out;
}

std::int64_t MemoryFile::readAt(std::int64_t position, char* buffer, std::int64_t n) {
  if (position < 0 || n < 0) return -1;
  if (position >= size()) return 0;
  // With 10 bytes and a chunk of 4, a read of 5 at position 8 gives 2 bytes, and at position 0
  // gives 4.
  std::int64_t count = std::min(n, size() - position);
  if (chunk_ != 0) count = std::min(count, static_cast<std::int64_t>(chunk_));
  std::copy_n(bytes_.data() + position, count, buffer);
  return count;
}

std::vector<PlainLine> plainLines(std::string_view bytes, std::int64_t from) {
  std::vector<PlainLine> lines;
  auto size = static_cast<std::int64_t>(bytes.size());
  auto at = [&](std::int64_t i) { return bytes[static_cast<std::size_t>(i)]; };
  for (std::int64_t start = from; start < size;) {
    std::int64_t end = start;
    while (end < size && at(end) != '\r' && at(end) != '\n') ++end;
    std::int64_t next = end;
    // "a\r\n\nb" gives {0,1,3}, {3,0,4} and {4,1,5}: CR LF counts as one end, and a final line end
    // adds no empty line.
    if (end < size) next += at(end) == '\r' && end + 1 < size && at(end + 1) == '\n' ? 2 : 1;
    lines.push_back({start, end - start, next});
    start = next;
  }
  return lines;
}

namespace {

std::string makeScratch() {
  std::string templ = (std::filesystem::temp_directory_path() / "mavrino-fuzz-XXXXXX").string();
  if (::mkdtemp(templ.data()) == nullptr) throw std::runtime_error("no temporary directory");
  return templ;
}

// Removes the scratch directory when the run ends normally.
struct Scratch {
  std::string path = makeScratch();
  ~Scratch() {
    // The error_code overload reports failure without throwing from a destructor.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

}  // namespace

const std::string& scratchDirectory() {
  static Scratch scratch;
  return scratch.path;
}

FuzzProgram::FuzzProgram(Env env)
    : fs(std::map<char, std::string>{{'C', scratchDirectory()}}, scratchDirectory()),
      printer(fs, shell, env),
      program(console, fs, shell, printer, std::move(env)) {
  // Any question is answered; a run that asks more than this is a fault too.
  keys.add(std::vector<std::string>(64, "Enter"));
  initialiseState(program);
}

void selectSourceFormat(ProgramState& state, unsigned choice) {
  // Plain text is read as a source in none of the mail formats.
  constexpr Format formats[] = {Format::NewsMail, Format::FuzzyMail, Format::None, Format::Html};
  // The mask keeps the index in the table for any choice: 7 selects Html, as 3 does.
  state.format = formats[choice & 3];
}

bool readingPass(Program& program) {
  return runReadingPass(program);
}
void sizeItemBuffers(Program& program) {
  sizeBuffers(program);
}
void loadAndShowItem(Program& program) {
  loadItem(program);
  mavrino::viewer::enterItem(program);
}
std::size_t displayLineColumns(std::string_view line, Program& program) {
  return lineColumns(line, program.reader.itemCharset);
}

std::size_t sourceLineColumns(std::string_view line) {
  return lineColumns(line, charsetOf(line));
}

std::string indexFromTheSource(const Program& program) {
  std::string out;
  mavrino::reading::printedIndexLines(program, 1, program.state.itemCount, out);
  return out;
}

std::string indexInOnePass(const Program& program, std::int64_t pieceBytes) {
  mavrino::reading::ParallelOptions options;
  options.pieceBytes = options.firstPieceBytes = pieceBytes;
  options.threads = 2;
  char* text = nullptr;
  std::size_t size = 0;
  std::FILE* out = ::open_memstream(&text, &size);
  require(out != nullptr, "a memory stream", "open_memstream");
  InputFile& file = *program.sourceFile;
  const auto end = mavrino::reading::printIndexInOnePass(
      file, {program.state.format, program.reader.fallback, &file.parts()}, options, out);
  // Closing brings text and size up to date, so it must come before they are read; the buffer is
  // then ours to free.
  std::fclose(out);
  std::string lines(text, size);
  std::free(text);
  return end == mavrino::reading::OnePassEnd::Printed ? lines : std::string();
}

}  // namespace fuzzing
