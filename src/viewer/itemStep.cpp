#include "viewer/itemStep.h"

#include <algorithm>
#include <optional>

#include "core/namespaces.h"
#include "program/bottomRow.h"
#include "program/passGrowth.h"
#include "sources/fileSeries.h"
#include "viewer/indexViews.h"

namespace mavrino::viewer {

namespace {

// A series file is read as a new source: the browse step sends the plain
// name on to the check and the read without asking for the format.
KeyResult readSeriesFile(Program& program, std::int64_t n) {
  ProgramState& s = program.state;
  stopGrowingPass(program);
  s.seriesFileNo = n;
  s.sourceName = seriesFileName(program, n);
  showBusy(program);
  return leaveTo(Phase::Browse);
}

// Item n may not have been found yet: the wait for it. Escape leaves the
// page as it was, the status line drawn again and the cursor on its row.
bool waitedFor(Program& program, std::int64_t n, int cursorRow) {
  if (waitForItems(program, n)) return true;
  drawStatusLine(program);
  program.console.moveTo(cursorRow, 1);
  return false;
}

}  // namespace

KeyResult reloadItem(Program& program, bool busy) {
  if (busy) showBusy(program);
  program.reader.itemLoaded = false;
  return leaveTo(Phase::Load);
}

KeyResult previousItem(Program& program) {
  ProgramState& s = program.state;
  if (s.seriesFileNo == 0) {
    // A view chosen in the index gives the order, while it shows the item.
    const std::optional<std::int64_t> before = stepInView(program, s.itemNo, -1);
    s.itemNo = before ? *before : std::max<std::int64_t>(s.itemNo - 1, 1);
    return reloadItem(program);
  }
  if (s.seriesFileNo > 1) return readSeriesFile(program, s.seriesFileNo - 1);
  program.console.beep();
  return stay();
}

KeyResult nextItem(Program& program) {
  ProgramState& s = program.state;
  if (s.seriesFileNo == 0) {
    if (const std::optional<std::int64_t> after = stepInView(program, s.itemNo, +1)) {
      s.itemNo = *after;
      return reloadItem(program);
    }
    if (!waitedFor(program, s.itemNo + 1, program.console.cursorRow())) return stay();
    s.itemNo = std::min(s.itemNo + 1, s.itemCount);
    return reloadItem(program);
  }
  if (s.seriesFileNo < s.seriesFileCount) return readSeriesFile(program, s.seriesFileNo + 1);
  program.console.beep();
  return stay();
}

KeyResult goToNumber(Program& program, std::int64_t n) {
  ProgramState& s = program.state;
  if (s.seriesFileNo == 0) {
    if (!waitedFor(program, n, program.console.cursorRow())) return stay();
    s.itemNo = std::clamp<std::int64_t>(n, 1, std::max<std::int64_t>(s.itemCount, 1));
    return reloadItem(program);
  }
  return readSeriesFile(
      program, std::clamp<std::int64_t>(n, 1, std::max<std::int64_t>(s.seriesFileCount, 1)));
}

}  // namespace mavrino::viewer
