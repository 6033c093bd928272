#include "sources/bufferSizing.h"

#include <algorithm>

#include "platform/memory.h"
#include "viewer/statusLine.h"

namespace {

constexpr std::int64_t memoryReserve = 65535;
constexpr std::int64_t bytesPerLine = 80;
constexpr std::int64_t reducedBufferCap = 3200;
constexpr std::int64_t bytesPerPosition = 8;
// What loading really takes: a display line is a heap string (about 128
// bytes for 80 characters) plus its share of the table's growth, and the
// longest source line is held whole by the reader, whose block doubles to
// take it, and once more while its TABs are expanded.
constexpr std::int64_t loadedBytesPerLine = 160;
constexpr std::int64_t copiesOfLongestLine = 4;

std::int64_t longestLineCost(const Program& program) {
  return program.reader.longestLine * copiesOfLongestLine;
}

std::int64_t loadCost(const Program& program) {
  return program.state.maxItemLines * loadedBytesPerLine + longestLineCost(program);
}

void showLowMemoryWarning(Program& program) {
  Console& c = program.console;
  c.setInverted();
  c.clearRow(bottomRow(program));
  c.beep();
  c.write("One or more LONG items: MAVRINO display slows, lines cut to max.80  [any key]");
  c.answerKey();
  c.setNormal();
  drawStatusLine(program);
}

void enterLowMemoryMode(Program& program) {
  ProgramState& s = program.state;
  std::int64_t room = std::max<std::int64_t>(s.freeBytes, 0);
  s.positionTableSize = room / bytesPerPosition;
  s.reducedBufferLines = std::min(room / bytesPerLine, reducedBufferCap);
  s.lowMemoryMode = 1;
  showLowMemoryWarning(program);
  s.linePositionMode = 0;
  s.reducedBufferReady = 0;
  if (s.reducedBufferLines > 0 && bufferFits(s, s.reducedBufferLines) &&
      longestLineCost(program) <= room) {
    s.reducedBufferReady = 1;
  } else {
    s.linePositionMode = 1;
  }
}

}  // namespace

// A buffer "cannot be created" when it would need more than the free memory:
// the host rarely refuses an allocation outright, it runs out later instead.
bool bufferFits(const ProgramState& state, std::int64_t lines) {
  return lines * bytesPerLine <= state.freeBytes;
}

void sizeBuffers(Program& program) {
  ProgramState& s = program.state;
  s.freeBytes = freeMemoryBytes(program.env) - memoryReserve;
  s.itemBufferLines = s.maxItemLines + s.maxItemLines / 10;
  s.singleBufferLines = s.totalLines + s.totalLines / 2;
  bool sized = s.itemCount <= 1 ? bufferFits(s, s.singleBufferLines)
                                : s.itemBufferLines * bytesPerLine < s.freeBytes;
  if (!sized || loadCost(program) > s.freeBytes) enterLowMemoryMode(program);
}
