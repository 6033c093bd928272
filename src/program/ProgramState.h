// What several subsystems share: settings, the source and its format, the
// item and its marks, the display size and the requests of the command
// line. A field one subsystem alone uses lives in that subsystem's state.
// Counters that the host lifts beyond 16 bits are 64-bit here.
#pragma once
#include <cstdint>
#include <string>

#include "core/namespaces.h"
#include "program/Format.h"
#include "program/PathParts.h"

namespace mavrino::program {

struct ProgramState {
  PathParts pathParts;
  std::string editorCommand = "vi";  // replaced at start-up by $VISUAL / $EDITOR
  std::string sourceName;
  std::string configFileName;  // set at start-up to the XDG location
  std::string seriesRoot, seriesExt;
  std::string printerDevice = "LPT1:";
  Format format = Format::NewsMail;
  // The source is the text converted from an HTML page (read in Html format).
  bool convertedText = false;
  std::int64_t seriesFileNo = 0;
  int seriesKind = 0;
  std::int64_t browserLastPick = 0;
  bool showFullHeader = false;
  bool screenInverted = false;
  std::int64_t loadedLineCount = 0;
  std::int64_t itemLineCount = 0;
  std::int64_t markEnd = 0;
  int pageRows = 24;
  int screenRows = 25;
  // No switch or setting chose 25, 43 or 50 rows: the screens take the
  // window's rows and follow its resizes.
  bool wholeWindow = true;
  std::int64_t markTop = 0;
  bool marksActive = false;
  std::int64_t itemNo = 0;
  std::int64_t itemCount = 0;
  std::int64_t seriesFileCount = 0;
  int printerPort = 1;
  bool escapeRequested = false;
  bool helpRequested = false;
  bool configRequested = false;
  // A format switch (/n, /m, /h, /s) chose the format: sources are not
  // tested for mark-up before the format prompt.
  bool formatFromCommandLine = false;
  // The item's lines are read from the source line by line (memory is short).
  bool showFromFile = false;
};

// Changing the format ends the reading of a converted page's text.
inline void selectFormat(ProgramState& s, Format f) {
  if (f != s.format) s.convertedText = false;
  s.format = f;
}

}  // namespace mavrino::program
