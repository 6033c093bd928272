// The text that copy, print and edit write out: the marked lines of the
// item, or the whole item exactly as the source holds it.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/namespaces.h"
#include "program/Program.h"

namespace mavrino::output {

struct OutputBlock {
  bool marked = false;  // false: the whole item
  std::int64_t top = 0;
  std::int64_t end = 0;
};

// Copy and print take the marks while `marksActive` is set.
OutputBlock copyBlock(const ProgramState& state);
// Edit takes them while there is a top mark.
OutputBlock editBlock(const ProgramState& state);

// Takes one piece of the output; false stops the output (a write failed).
using OutputSink = std::function<bool(std::string_view)>;

enum class [[nodiscard]] OutputResult{Ok, SourceUnreadable, SinkFailed};

// Hands the block to the sink in pieces. Marked lines go out one per line,
// trailing blanks removed, each ended by LF; line 0 and lines past the item
// are empty lines. The whole item goes out byte for byte, from its start to
// the next item's start (the last item to the end of the file).
OutputResult writeBlock(Program& program, const OutputBlock& block, const OutputSink& sink);

// The whole block in memory (for the printer, which takes one text).
[[nodiscard]] std::optional<std::string> blockText(Program& program, const OutputBlock& block);

}  // namespace mavrino::output
