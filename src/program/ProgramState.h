// The one program-wide record of settings, modes, counters and strings.
// Counters that the host lifts beyond 16 bits are 64-bit here.
#pragma once
#include <cstdint>
#include <string>

#include "program/Format.h"
#include "program/PathParts.h"

struct ProgramState {
  std::string commandLine;
  PathParts pathParts;
  std::string mailExt, mailPath, replyMailExt, replyMailPath;
  std::string editorCommand = "vi";  // replaced at start-up by $VISUAL / $EDITOR
  std::string newsExt, newsPath, newsReplyExt, newsReplyPath;
  std::string sourceName;
  std::string copyTarget = "Mailfile.###";
  std::string browserCopyTarget;
  std::string configFileName;  // set at start-up to the XDG location
  std::string seriesDir, seriesRoot, seriesExt;
  std::string browserSortKey = "r";
  std::string printerDevice = "LPT1:";
  // Working strings of the header filter.
  std::string headerDate, headerFrom, headerNewsgroups, headerSubject, headerReplyTo,
      headerMailto;
  int fgColour = 0;
  int bgColour = 7;
  Format format = Format::NewsMail;
  // The source is the text converted from an HTML page (read in Html format).
  bool convertedText = false;
  std::int64_t seriesFileNo = 0;
  int seriesKind = 0;
  std::int64_t browserLastPick = 0;
  int showFullHeader = 0;
  int screenInverted = 0;
  std::int64_t loadedLineCount = 0;
  std::int64_t itemLineCount = 0;
  int commandCode = 0;
  std::int64_t linesInItem = 0;
  std::int64_t maxItemLines = 0;
  std::int64_t markEnd = 0;
  int pageRows = 24;
  int screenRows = 25;
  std::int64_t markTop = 0;
  int marksActive = 0;
  std::int64_t itemNo = 0;
  std::int64_t itemCount = 0;
  std::int64_t seriesFileCount = 0;
  int printerPort = 1;
  std::int64_t copyPosition = 0;
  int escapeRequested = 0;
  int findResult = 0;
  int errorFlag = 0;
  int helpRequested = 0;
  int configRequested = 0;

  // The viewer's page position and cursor row.
  std::int64_t pageOffset = 0;
  int viewerRow = 1;

  // Buffer sizing of the line reader.
  std::int64_t totalLines = 0;
  std::int64_t freeBytes = 0;
  std::int64_t itemBufferLines = 0;
  std::int64_t singleBufferLines = 0;
  int lowMemoryMode = 0;
  std::int64_t reducedBufferLines = 0;
  std::int64_t positionTableSize = 0;
  int reducedBufferReady = 0;
  int linePositionMode = 0;
  int showFromFile = 0;
};

// Changing the format ends the reading of a converted page's text.
inline void selectFormat(ProgramState& s, Format f) {
  if (f != s.format) s.convertedText = false;
  s.format = f;
}

// Names of the single characters the screens use.
namespace chars {
inline constexpr char quote = '"';
inline constexpr char backslash = '\\';
inline constexpr char CR = '\r';
inline constexpr char LF = '\n';
inline constexpr char ESC = '\x1b';
inline constexpr char BS = '\b';
inline constexpr char TAB = '\t';
inline constexpr char slash = '/';
inline constexpr char colon = ':';
inline constexpr char period = '.';
inline constexpr char semicolon = ';';
inline constexpr char hash = '#';
inline constexpr char blank = ' ';
inline constexpr const char* twoBlanks = "  ";
inline constexpr char asterisk = '*';
}  // namespace chars
