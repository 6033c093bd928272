/*
 * Builds the list of files that make up a series without drawing anything. collectSeries splits
 * the wanted spec, lists its directory and keeps the names that pass both the name pattern and the
 * filter chosen by seriesKind. Its results go to the shared program state, where the count has to
 * agree with the list.
 */
#include "browser/collectSeries.h"

#include "core/namespaces.h"
#include "core/text.h"
#include "program/splitPath.h"

namespace mavrino::browser {

namespace {

char folded(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Matches from left to right and remembers the last "*". On a mismatch it goes back there and lets
// the star take one more character: for "aab" against "*ab" the star first takes nothing, fails at
// the second "a", then takes one "a" and matches.
bool glob(std::string_view name, std::string_view pattern) {
  std::size_t n = 0, p = 0;
  std::size_t starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || folded(pattern[p]) == folded(name[n]))) {
      ++n, ++p;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // Stars left at the end match nothing; any other rest of the pattern means the name was too
  // short.
  return p == pattern.size();
}

bool startsWithCaseless(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && equalsIgnoreCase(s.substr(0, prefix.size()), prefix);
}

bool endsWithCaseless(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && equalsIgnoreCase(s.substr(s.size() - suffix.size()), suffix);
}

// The series filter. Directories never join a series: reading one would end it.
bool inSeries(const ProgramState& s, const DirEntry& e) {
  // The test for an empty name also guards the look at its first character below.
  if (e.isDirectory || e.name.empty()) return false;
  switch (s.seriesKind) {
    case 1: return startsWithCaseless(e.name, s.seriesRoot);
    case 2: return endsWithCaseless(e.name, s.seriesExt);
    case 3: return e.name[0] != '.';
    default: return false;
  }
}

}  // namespace

bool matchesPattern(std::string_view name, std::string_view pattern) {
  if (glob(name, pattern)) return true;
  bool anyExtension = pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*";
  // Only a name without a dot gets this second try: "README" fails "*.*" for want of a dot, but
  // matches the "*" left when ".*" is cut off.
  return anyExtension && name.find('.') == std::string_view::npos &&
         glob(name, pattern.substr(0, pattern.size() - 2));
}

void collectSeries(Program& program) {
  ProgramState& s = program.state;
  // The split works on a local copy, so the path parts of the running browser stay as they are.
  PathParts parts;
  parts.spec = trimBlanks(s.pathParts.spec);
  splitPath(parts, program.fs);
  std::string pattern = parts.spec.empty() ? "*.*" : parts.spec;
  // List and count are reset before the directory is read, so a failed listing leaves an empty
  // series and not the previous one.
  program.seriesList.assign(1, "");
  s.seriesFileCount = 0;
  auto found = program.fs.listDirectory(parts.driveDir);
  if (!found) return;
  for (const DirEntry& e : *found) {
    if (matchesPattern(e.name, pattern) && inSeries(s, e)) program.seriesList.push_back(e.name);
  }
  // The unused entry 0 is not counted.
  s.seriesFileCount = static_cast<std::int64_t>(program.seriesList.size()) - 1;
}

}  // namespace mavrino::browser
