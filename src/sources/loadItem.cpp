#include "sources/loadItem.h"

#include <algorithm>
#include <new>

#include "core/namespaces.h"
#include "program/bottomRow.h"
#include "sources/displayLines.h"
#include "sources/lineReader.h"

namespace mavrino::sources {

using namespace mavrino::core;
using namespace mavrino::platform;
using namespace mavrino::program;
using namespace mavrino::browser;

namespace {

// A block the size of the item: loading costs the item, not the reader's block.
std::size_t blockFor(const ItemRange& span) {
  std::int64_t bytes = span.end - span.begin + 2;
  return static_cast<std::size_t>(
      std::clamp<std::int64_t>(bytes, 4096, static_cast<std::int64_t>(LineReader::defaultBlock)));
}

bool itemComplete(const ItemRange& span, const SourceLine& line) {
  return span.end <= line.next;
}

// The start of an overlong line may end inside a character; only its whole
// characters say whether the line is UTF-8.
std::string_view checkedText(const SourceLine& line) {
  std::string_view text = line.text;
  if (line.length == static_cast<std::int64_t>(text.size())) return text;
  std::size_t tail = 0;
  while (tail < 3 && tail < text.size() && isUtf8Continuation(text[text.size() - 1 - tail])) ++tail;
  if (tail == text.size()) return text;
  std::size_t size = utf8SequenceLength(static_cast<unsigned char>(text[text.size() - 1 - tail]));
  if (size > tail + 1) text.remove_suffix(tail + 1);
  return text;
}

// Line-position mode: only where each line begins.
void loadPositions(Program& program, const ItemRange& span) {
  ProgramState& s = program.state;
  program.textBuffer.assign(1, std::string());
  program.lineOffsets.assign(1, 0);
  bool utf8 = true;
  LineReader reader(*program.sourceFile, span.begin, blockFor(span), 64 * 1024);
  reader.watch(program.reader.onRead);
  SourceLine line;
  while (reader.next(line)) {
    program.lineOffsets.push_back(line.start + 1);
    utf8 = utf8 && isValidUtf8(checkedText(line));
    if (itemComplete(span, line)) break;
  }
  if (program.lineOffsets.size() == 1) program.lineOffsets.push_back(span.begin + 1);
  program.reader.itemCharset = utf8 ? Charset::Utf8 : Charset::Cp437;
  s.loadedLineCount = static_cast<std::int64_t>(program.lineOffsets.size()) - 1;
  s.showFromFile = true;
  if (program.reader.reducedBufferReady) program.reader.linePositionMode = false;
}

enum class Fill { Done, NotUtf8, Full };

// Cuts the item's lines into display lines; stops early when a line is not
// UTF-8 (the item is then shown as code page 437) or the buffer is full.
Fill fillBuffer(Program& program, const ItemRange& span, Charset charset, std::int64_t limit) {
  TextBuffer& buffer = program.textBuffer;
  buffer.assign(1, std::string());
  LineReader reader(*program.sourceFile, span.begin, blockFor(span));
  reader.watch(program.reader.onRead);
  SourceLine line;
  while (reader.next(line)) {
    if (charset == Charset::Utf8 && !isValidUtf8(line.text)) return Fill::NotUtf8;
    appendDisplayLines(buffer, line.text, charset);
    if (limit >= 0 && static_cast<std::int64_t>(buffer.size()) - 1 > limit) return Fill::Full;
    if (itemComplete(span, line)) break;
  }
  return Fill::Done;
}

// The lines the buffer may take, -1 for no limit; the reduced buffer keeps
// two entries spare, as the sizing assumes.
std::int64_t bufferLimit(const ReaderState& r) {
  return r.lowMemoryMode ? std::max<std::int64_t>(r.reducedBufferLines - 2, 0) : -1;
}

// The host may refuse memory that the free memory promised (a limit on the
// address space, overcommit switched off): the item is then shown from the
// file, and the user is told why it looks so.
void reportOutOfMemory(Program& program) {
  TextBuffer().swap(program.textBuffer);
  showMessage(program,
              "Not enough memory for this item: its lines are shown from the file  [any key]",
              true);
}

Fill fillWithin(Program& program, const ItemRange& span, Charset charset, std::int64_t limit) {
  try {
    return fillBuffer(program, span, charset, limit);
  } catch (const std::bad_alloc&) {
    reportOutOfMemory(program);
    return Fill::Full;
  }
}

bool loadLines(Program& program, const ItemRange& span) {
  ProgramState& s = program.state;
  std::int64_t limit = bufferLimit(program.reader);
  Charset charset = Charset::Utf8;
  Fill fill = fillWithin(program, span, charset, limit);
  if (fill == Fill::NotUtf8) {
    charset = Charset::Cp437;
    fill = fillWithin(program, span, charset, limit);
  }
  if (fill == Fill::Full) return false;
  if (program.textBuffer.size() == 1) program.textBuffer.emplace_back();
  program.reader.itemCharset = charset;
  s.loadedLineCount = static_cast<std::int64_t>(program.textBuffer.size()) - 1;
  s.showFromFile = false;
  return true;
}

}  // namespace

ItemRange itemRange(const Program& program) {
  const ProgramState& s = program.state;
  const auto& offsets = program.itemOffsets;
  const std::int64_t size = program.sourceFile->size();
  auto at = [&](std::int64_t k) { return offsets[static_cast<std::size_t>(k)] - 1; };
  std::int64_t begin =
      s.itemNo >= 1 && s.itemNo < static_cast<std::int64_t>(offsets.size()) ? at(s.itemNo) : 0;
  std::int64_t end = size;
  if (s.itemNo < s.itemCount && s.itemNo + 1 < static_cast<std::int64_t>(offsets.size()))
    end = at(s.itemNo + 1);
  begin = std::clamp<std::int64_t>(begin, 0, size);
  return {begin, std::clamp<std::int64_t>(end, begin, size)};
}

void loadItem(Program& program) {
  ProgramState& s = program.state;
  program.reader.itemLoaded = true;
  if (!program.sourceFile) {
    program.textBuffer.assign(2, std::string());
    s.loadedLineCount = 1;
    s.showFromFile = false;
    return;
  }
  const ItemRange span = itemRange(program);
  if (program.reader.lowMemoryMode && program.reader.linePositionMode) {
    loadPositions(program, span);
    return;
  }
  if (loadLines(program, span)) return;
  program.reader.linePositionMode = true;
  loadPositions(program, span);
}

}  // namespace mavrino::sources
