// What the fuzz targets share: a failed property ends the run with a
// message (libFuzzer keeps the input), the front bytes of an input as
// choices, an in-memory file, and a Program without a terminal whose drive
// C: is a private temporary directory. The targets reach the program only
// through the adapters at the end, so a renamed function is followed here.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/ScriptedKeys.h"
#include "core/namespaces.h"
#include "platform/HostFs.h"
#include "program/Program.h"

namespace fuzzing {

using namespace mavrino::core;
using namespace mavrino::platform;
using namespace mavrino::program;
using namespace mavrino::sources;

// Aborts with `what` and the values shown when a property does not hold.
void require(bool holds, std::string_view what, std::string_view detail = {});
// False for a check named in MAVRINO_FUZZ_SKIP (a comma-separated list), so
// a fault already known and being mended does not hide the others in a run.
bool checking(std::string_view check);
// Bytes shown with C escapes, for messages.
std::string escaped(std::string_view bytes, std::size_t limit = 200);

// Takes choices from the front of an input; the rest is the data.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size)
      : rest_(reinterpret_cast<const char*>(data), size) {}
  // One byte (0 when none is left).
  std::uint8_t byte() {
    if (rest_.empty()) return 0;
    auto b = static_cast<std::uint8_t>(rest_.front());
    rest_.remove_prefix(1);
    return b;
  }
  // The bytes up to the next `end` (not included), or all that is left.
  std::string_view upTo(char end) {
    std::size_t cut = rest_.find(end);
    std::string_view part = rest_.substr(0, cut);
    rest_.remove_prefix(cut == std::string_view::npos ? rest_.size() : cut + 1);
    return part;
  }
  std::string_view rest() const { return rest_; }

 private:
  std::string_view rest_;
};

// A file held in memory; reads hand out at most `chunk` bytes (0: all asked
// for), as a pipe or a slow device might.
class MemoryFile : public InputFile {
 public:
  explicit MemoryFile(std::string bytes, std::size_t chunk = 0)
      : bytes_(std::move(bytes)), chunk_(chunk) {}
  std::int64_t readAt(std::int64_t position, char* buffer, std::int64_t n) override;
  std::int64_t size() const override { return static_cast<std::int64_t>(bytes_.size()); }
  const std::string& hostPath() const override { return path_; }

 private:
  std::string bytes_;
  std::size_t chunk_;
  std::string path_ = "(memory)";
};

// A line of a plain split of a file's bytes: a line ends at CR LF, CR or
// LF; positions count from 0.
struct PlainLine {
  std::int64_t start, length, next;
};
std::vector<PlainLine> plainLines(std::string_view bytes, std::int64_t from = 0);

// The host directory of drive C: for the whole run, made once, private.
const std::string& scratchDirectory();

// A Program on an in-memory screen with keys that always answer; drive C:
// is scratchDirectory() and the current directory C:\ .
struct FuzzProgram {
  explicit FuzzProgram(Env env = {});
  ScriptedKeys keys;
  Screen screen{25};
  Console console{screen, keys};
  HostFs fs;
  Shell shell;
  Printer printer;
  Program program;
};

// --- Adapters to the program's functions -------------------------------

// The source formats as the reading pass tells them apart, by a choice byte.
void selectSourceFormat(ProgramState& state, unsigned choice);
// Opens `sourceName` and splits it; false when it cannot be read.
bool readingPass(Program& program);
void sizeItemBuffers(Program& program);
// Loads item `itemNo` and shows it: header filter, status line, first page.
void loadAndShowItem(Program& program);
std::size_t displayLineColumns(std::string_view line, Program& program);
// Columns of a source line in its own charset, TABs expanded.
std::size_t sourceLineColumns(std::string_view line);
// The index as `mavrino --index` prints it, made from the source after the
// pass; and the same made while the pass reads the open source in pieces
// of `pieceBytes` (empty when that pass did not print).
std::string indexFromTheSource(const Program& program);
std::string indexInOnePass(const Program& program, std::int64_t pieceBytes);

}  // namespace fuzzing
