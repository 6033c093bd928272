/*
 * Builds a file series from one picked name and later hands out its files by number. enterSeries
 * collects the matching files for number 1 and, for higher numbers, only looks up the name; the
 * directory kept in seriesDir is put before each listed name.
 */
#include "sources/fileSeries.h"

#include "browser/browseDirectory.h"
#include "core/namespaces.h"
#include "program/splitPath.h"
#include "sources/sourceSteps.h"

namespace mavrino::sources {

namespace {

// The name with its last part spelt as the directory holds it, so that the
// exact name comparisons of the series match a source typed in another case.
std::string asStored(const Program& program, const std::string& name) {
  auto host = program.fs.hostPath(name);
  if (!host) return name;
  // With the name C:\DOC\readme.txt and a host path ending in /README.TXT, the result is
  // C:\DOC\README.TXT; a name without a host path stays as typed.
  std::size_t cut = name.find_last_of("\\:");
  std::string dir = cut == std::string::npos ? "" : name.substr(0, cut + 1);
  return dir + host->substr(host->rfind('/') + 1);
}

std::string searchPattern(const Program& program) {
  const ProgramState& s = program.state;
  switch (s.seriesKind) {
    case 1: return program.sources.seriesDir + s.seriesRoot + ".*";
    case 2: return program.sources.seriesDir + "*." + s.seriesExt;
    default: return allFilesOf(program.sources.seriesDir);
  }
}

void buildSeries(Program& program) {
  ProgramState& s = program.state;
  PathParts& parts = s.pathParts;
  // Comes before the split, so that the root and extension kept for the series have the stored
  // spelling.
  parts.spec = asStored(program, parts.spec);
  splitPath(program);
  program.sources.seriesDir = parts.driveDir;
  s.seriesRoot = parts.root;
  s.seriesExt = parts.ext;
  parts.spec = searchPattern(program);
  browseDirectory(program, BrowseMode::Collect);
  if (s.seriesFileCount == 0) {
    parts.spec = allFilesOf(program.sources.seriesDir);
    // Number 0 tells the caller that no series began; spec then holds a browse pattern.
    s.seriesFileNo = 0;
    return;
  }
  parts.spec = seriesFileName(program, 1);
}

}  // namespace

void enterSeries(Program& program) {
  ProgramState& s = program.state;
  if (s.seriesFileNo == 1) {
    buildSeries(program);
  } else if (s.seriesFileNo < 1 || s.seriesFileNo > s.seriesFileCount) {
    program.console.beep();
  } else {
    s.pathParts.spec = seriesFileName(program, s.seriesFileNo);
  }
}

std::string seriesFileName(const Program& program, std::int64_t n) {
  // Entry 0 is not a file of the series: a list of 4 entries serves files 1 to 3.
  if (n < 1 || n >= static_cast<std::int64_t>(program.seriesList.size())) return "";
  return program.sources.seriesDir + program.seriesList[static_cast<std::size_t>(n)];
}

}  // namespace mavrino::sources
