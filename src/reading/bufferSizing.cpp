#include "reading/bufferSizing.h"

#include <algorithm>

#include "core/namespaces.h"
#include "platform/memory.h"
#include "program/bottomRow.h"

namespace mavrino::reading {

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
  return program.reader.counts.longestLine * copiesOfLongestLine;
}

std::int64_t loadCost(const Program& program) {
  return program.reader.counts.maxItemLines * loadedBytesPerLine + longestLineCost(program);
}

void showLowMemoryWarning(Program& program) {
  showMessage(program,
              "One or more LONG items: MAVRINO display slows, lines cut to max.80  [any key]",
              true);
  drawStatusLine(program);
}

void enterLowMemoryMode(Program& program) {
  ReaderState& r = program.reader;
  std::int64_t room = std::max<std::int64_t>(r.freeBytes, 0);
  r.positionTableSize = room / bytesPerPosition;
  r.reducedBufferLines = std::min(room / bytesPerLine, reducedBufferCap);
  r.lowMemoryMode = true;
  showLowMemoryWarning(program);
  r.linePositionMode = false;
  r.reducedBufferReady = false;
  if (r.reducedBufferLines > 0 && bufferFits(r, r.reducedBufferLines) &&
      longestLineCost(program) <= room) {
    r.reducedBufferReady = true;
  } else {
    r.linePositionMode = true;
  }
}

}  // namespace

// A buffer "cannot be created" when it would need more than the free memory:
// the host rarely refuses an allocation outright, it runs out later instead.
bool bufferFits(const ReaderState& reader, std::int64_t lines) {
  return lines * bytesPerLine <= reader.freeBytes;
}

void sizeBuffers(Program& program) {
  ReaderState& r = program.reader;
  r.freeBytes = freeMemoryBytes(program.env) - memoryReserve;
  r.itemBufferLines = r.counts.maxItemLines + r.counts.maxItemLines / 10;
  r.singleBufferLines = r.counts.totalLines + r.counts.totalLines / 2;
  bool sized = program.state.itemCount <= 1 ? bufferFits(r, r.singleBufferLines)
                                            : r.itemBufferLines * bytesPerLine < r.freeBytes;
  if (!sized || loadCost(program) > r.freeBytes) enterLowMemoryMode(program);
}

}  // namespace mavrino::reading
