#include "sources/bufferSizing.h"

#include <algorithm>

#include "platform/memory.h"
#include "program/bottomRow.h"

namespace {

constexpr std::int64_t memoryReserve = 65535;
constexpr std::int64_t bytesPerLine = 80;
constexpr std::int64_t reducedBufferCap = 3200;
constexpr std::int64_t bytesPerPosition = 8;

void showLowMemoryWarning(Program& program) {
  showMessage(program,
              "One or more LONG items: MAVRINO display slows, lines cut to max.80  [any key]", true);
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
  if (s.reducedBufferLines > 0 && bufferFits(s, s.reducedBufferLines)) {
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
  if (!sized) enterLowMemoryMode(program);
}
