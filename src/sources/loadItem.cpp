#include "sources/loadItem.h"

#include <algorithm>
#include <new>

#include "sources/displayLines.h"
#include "sources/lineReader.h"
#include "viewer/viewer.h"

namespace {

// The bytes of item `itemNo`: from its start to the start of the next item
// (the last item runs to the end of the file).
struct ItemSpan {
  std::int64_t start = 0;  // from 0
  std::int64_t nextItem = -1;  // from 1; -1 for the last item
};

ItemSpan itemSpan(const Program& program) {
  const ProgramState& s = program.state;
  ItemSpan span;
  auto k = static_cast<std::size_t>(s.itemNo);
  if (k < program.itemOffsets.size()) span.start = program.itemOffsets[k] - 1;
  if (s.itemNo < s.itemCount && k + 1 < program.itemOffsets.size())
    span.nextItem = program.itemOffsets[k + 1];
  return span;
}

// A block the size of the item: loading costs the item, not the reader's block.
std::size_t blockFor(const Program& program, const ItemSpan& span) {
  std::int64_t end = span.nextItem >= 0 ? span.nextItem - 1 : program.sourceFile->size();
  std::int64_t bytes = std::max<std::int64_t>(end - span.start, 0) + 2;
  return static_cast<std::size_t>(
      std::clamp<std::int64_t>(bytes, 4096, static_cast<std::int64_t>(LineReader::defaultBlock)));
}

bool itemComplete(const ItemSpan& span, const SourceLine& line) {
  return span.nextItem >= 0 && span.nextItem <= line.next + 1;
}

// The start of an overlong line may end inside a character; only its whole
// characters say whether the line is UTF-8.
std::string_view checkedText(const SourceLine& line) {
  std::string_view text = line.text;
  if (line.length == static_cast<std::int64_t>(text.size())) return text;
  std::size_t tail = 0;
  while (tail < 3 && tail < text.size() &&
         (static_cast<unsigned char>(text[text.size() - 1 - tail]) & 0xC0) == 0x80)
    ++tail;
  if (tail == text.size()) return text;
  auto lead = static_cast<unsigned char>(text[text.size() - 1 - tail]);
  std::size_t size = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  if (size > tail + 1) text.remove_suffix(tail + 1);
  return text;
}

// Line-position mode: only where each line begins.
void loadPositions(Program& program, const ItemSpan& span) {
  ProgramState& s = program.state;
  program.textBuffer.assign(1, std::string());
  program.lineOffsets.assign(1, 0);
  bool utf8 = true;
  LineReader reader(*program.sourceFile, span.start, blockFor(program, span), 64 * 1024);
  SourceLine line;
  while (reader.next(line)) {
    program.lineOffsets.push_back(line.start + 1);
    utf8 = utf8 && isValidUtf8(checkedText(line));
    if (itemComplete(span, line)) break;
  }
  if (program.lineOffsets.size() == 1) program.lineOffsets.push_back(span.start + 1);
  program.reader.itemCharset = utf8 ? Charset::Utf8 : Charset::Cp437;
  s.loadedLineCount = static_cast<std::int64_t>(program.lineOffsets.size()) - 1;
  s.showFromFile = 1;
  if (s.reducedBufferReady == 1) s.linePositionMode = 0;
}

enum class Fill { Done, NotUtf8, Full };

// Cuts the item's lines into display lines; stops early when a line is not
// UTF-8 (the item is then shown as code page 437) or the buffer is full.
Fill fillBuffer(Program& program, const ItemSpan& span, Charset charset, std::int64_t limit) {
  TextBuffer& buffer = program.textBuffer;
  buffer.assign(1, std::string());
  LineReader reader(*program.sourceFile, span.start, blockFor(program, span));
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
std::int64_t bufferLimit(const ProgramState& s) {
  return s.lowMemoryMode == 1 ? std::max<std::int64_t>(s.reducedBufferLines - 2, 0) : -1;
}

// The host may refuse memory that the free memory promised (a limit on the
// address space, overcommit switched off): the item is then shown from the
// file, and the user is told why it looks so.
void reportOutOfMemory(Program& program) {
  Console& c = program.console;
  TextBuffer().swap(program.textBuffer);
  c.setInverted();
  c.clearRow(bottomRow(program));
  c.beep();
  c.write("Not enough memory for this item: its lines are shown from the file  [any key]");
  c.answerKey();
  c.setNormal();
}

Fill fillWithin(Program& program, const ItemSpan& span, Charset charset, std::int64_t limit) {
  try {
    return fillBuffer(program, span, charset, limit);
  } catch (const std::bad_alloc&) {
    reportOutOfMemory(program);
    return Fill::Full;
  }
}

bool loadLines(Program& program, const ItemSpan& span) {
  ProgramState& s = program.state;
  std::int64_t limit = bufferLimit(s);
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
  s.showFromFile = 0;
  return true;
}

}  // namespace

void loadItem(Program& program) {
  ProgramState& s = program.state;
  program.reader.itemLoaded = true;
  ItemSpan span = itemSpan(program);
  if (!program.sourceFile) {
    program.textBuffer.assign(2, std::string());
    s.loadedLineCount = 1;
    s.showFromFile = 0;
    return;
  }
  if (s.lowMemoryMode == 1 && s.linePositionMode == 1) {
    loadPositions(program, span);
    return;
  }
  if (loadLines(program, span)) return;
  s.linePositionMode = 1;
  loadPositions(program, span);
}

Phase loadPhase(Program& program) {
  if (!program.reader.itemLoaded) loadItem(program);
  program.reader.itemLoaded = false;
  enterItem(program);
  return Phase::View;
}
