// The path splitter: whatever it is given, splitting the drive and
// directory it found together with the name it left gives the same parts.
// Input: the current directory as a choice, then the path.
#include "program/splitPath.h"

#include <array>
#include <filesystem>

#include "core/text.h"
#include "fuzzSupport.h"
#include "program/PathParts.h"

using namespace fuzzing;

namespace {

// The empty entry leaves the current directory at the root of C:, and the last one has a blank
// inside a name.
constexpr std::array<const char*, 3> currentDirs{"", "MAIL", "MAIL\\OLD NEWS"};

// The table is built on the first call and shared by all later inputs, so the current directory is
// set anew each time; otherwise a result would depend on the input before it.
HostFs& driveTable(std::uint8_t choice) {
  static HostFs fs = [] {
    // The directories must exist before one of them can become current. D: lies inside the tree of
    // C:, so one scratch directory serves both drives.
    const std::string& c = scratchDirectory();
    std::filesystem::create_directories(c + "/MAIL/OLD NEWS");
    std::filesystem::create_directories(c + "/D");
    return HostFs(std::map<char, std::string>{{'C', c}, {'D', c + "/D"}}, c);
  }();
  std::string dir = std::string("C:\\") + currentDirs[choice % currentDirs.size()];
  require(fs.changeDirectory(dir), "the current directory exists", dir);
  return fs;
}

std::string partsText(const PathParts& p) {
  return "drive " + escaped(p.drive) + " dir " + escaped(p.dir) + " root " + escaped(p.root) +
         " ext " + escaped(p.ext) + " name " + escaped(p.spec);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input input(data, size);
  HostFs& fs = driveTable(input.byte());
  PathParts first;
  first.spec = input.rest();
  // The split works in place: spec goes in as the whole path and comes out as the name alone.
  splitPath(first, fs);
  require(first.driveDir == first.drive + first.dir, "the drive and directory go together",
          partsText(first));
  // A lone backslash passes, being both first and last character.
  require(!first.dir.empty() && first.dir.front() == '\\' && first.dir.back() == '\\',
          "the directory is absolute and ends in a backslash", partsText(first));
  PathParts again;
  again.spec = first.driveDir + first.spec;
  splitPath(again, fs);
  std::string detail = partsText(first) + "\nagain: " + partsText(again);
  // Only the drive may differ in case; the directory must match exactly.
  require(equalsIgnoreCase(again.drive, first.drive) && again.dir == first.dir,
          "splitting the result again gives the same directory", detail);
  require(again.root == first.root && again.ext == first.ext && again.spec == first.spec,
          "and the same name", detail);
  return 0;
}
