#include "output/outputBlock.h"

#include <algorithm>
#include <vector>

#include "core/ReadBlock.h"
#include "core/namespaces.h"
#include "core/text.h"
#include "page/drawPage.h"
#include "page/marks.h"
#include "reading/lineReader.h"
#include "reading/loadItem.h"

namespace mavrino::output {

namespace {

constexpr std::size_t pieceSize = std::size_t{1} << 20;

OutputBlock markedBlock(const ProgramState& state) {
  MarkedRange range = markedRange(state);
  return OutputBlock{true, range.top, range.end};
}

// The whole source line at a byte position (from 1), without its end.
std::optional<std::string> sourceLineAt(InputFile& file, std::int64_t position) {
  // `position` counts from 1 and the reader from 0, so position 1 starts at offset 0. A position
  // at the end of the file gives an empty line, and only a read error gives nothing.
  LineReader reader(file, position - 1, 4096);
  SourceLine line;
  if (!reader.next(line)) {
    if (reader.failed()) return std::nullopt;
    return std::string();
  }
  return std::string(line.text);
}

// A marked line as it is written: in line-position mode the whole source
// line (the screen shows only its first 80 columns), else the shown line.
std::optional<std::string> markedLine(Program& program, std::int64_t n) {
  const ProgramState& s = program.state;
  if (n < 1 || n > s.itemLineCount) return std::string();
  if (!s.showFromFile) return itemLine(program, n);
  // `lineOffsets` is indexed by the line number itself, so the last line that has an offset is
  // size - 1.
  if (n >= static_cast<std::int64_t>(program.lineOffsets.size()) || !program.sourceFile)
    return std::string();
  auto line = sourceLineAt(*program.sourceFile, program.lineOffsets[static_cast<std::size_t>(n)]);
  if (!line) return std::nullopt;
  return trimRight(*line);
}

OutputResult writeMarkedLines(Program& program, const OutputBlock& block, const OutputSink& sink) {
  std::string piece;
  for (std::int64_t n = block.top; n <= block.end; ++n) {
    auto line = markedLine(program, n);
    if (!line) return OutputResult::SourceUnreadable;
    piece += *line;
    piece += '\n';
    // Lines are gathered to at least 1 MiB before the sink is called; the rest goes out after the
    // loop.
    if (piece.size() >= pieceSize) {
      if (!sink(piece)) return OutputResult::SinkFailed;
      piece.clear();
    }
  }
  if (!piece.empty() && !sink(piece)) return OutputResult::SinkFailed;
  return OutputResult::Ok;
}

OutputResult writeWholeItem(Program& program, const OutputSink& sink) {
  if (!program.sourceFile) return OutputResult::SourceUnreadable;
  auto [at, end] = itemRange(program);
  ReadBlock buffer(pieceSize);
  while (at < end) {
    std::int64_t want = std::min<std::int64_t>(end - at, static_cast<std::int64_t>(buffer.size()));
    std::int64_t got = program.sourceFile->readAt(at, buffer.data(), want);
    if (got <= 0) return OutputResult::SourceUnreadable;
    if (!sink(std::string_view(buffer.data(), static_cast<std::size_t>(got))))
      return OutputResult::SinkFailed;
    at += got;
  }
  return OutputResult::Ok;
}

}  // namespace

OutputBlock copyBlock(const ProgramState& state) {
  return state.marksActive ? markedBlock(state) : OutputBlock{};
}

OutputBlock editBlock(const ProgramState& state) {
  return state.markTop != 0 ? markedBlock(state) : OutputBlock{};
}

OutputResult writeBlock(Program& program, const OutputBlock& block, const OutputSink& sink) {
  return block.marked ? writeMarkedLines(program, block, sink) : writeWholeItem(program, sink);
}

std::optional<std::string> blockText(Program& program, const OutputBlock& block) {
  std::string text;
  auto result = writeBlock(program, block, [&](std::string_view piece) {
    text += piece;
    return true;
  });
  // A part of the block is dropped, so the caller gets all of it or nothing.
  if (result != OutputResult::Ok) return std::nullopt;
  return text;
}

}  // namespace mavrino::output
