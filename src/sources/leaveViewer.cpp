// Escape in the viewer: the way back to the browser on the source's directory.
#include "core/namespaces.h"
#include "program/bottomRow.h"
#include "program/splitPath.h"
#include "sources/htmlSource.h"
#include "sources/sourceSelection.h"
#include "sources/sourceSteps.h"

namespace mavrino::sources {

Phase leaveViewer(Program& program) {
  ProgramState& s = program.state;
  s.seriesFileNo = 0;
  s.seriesKind = 0;
  // The source stays open until the offer is over, so that the page can
  // still be shown when the user is sent back to it.
  bool converted = s.convertedText;
  if (converted && !offerHtmlCleanup(program)) return Phase::View;
  closeAllFiles(program);
  // The browser opens where the page is, wherever its text was put.
  s.pathParts.spec = converted ? program.sources.convertedPage : s.sourceName;
  s.sourceName.clear();
  splitPath(program);
  browseSplitDirectory(program);
  showBusy(program);
  return Phase::Browse;
}

}  // namespace mavrino::sources
