/*
 * Checks how splitPath cuts state.pathParts.spec into its parts and fills in what is absent from
 * the current drive and directory. The spec is input and output at once: it goes in as the whole
 * path and comes back as the file name alone. Each case therefore sets it anew before the call.
 */
#include "program/splitPath.h"
#include "support/TestProgram.h"

namespace {

struct SplitCase {
  const char* in;
  const char* drive;
  const char* dir;
  const char* root;
  const char* ext;
  const char* driveDir;
  const char* specOut;
};

class SplitPathTest : public ProgramTest {};

// Current drive C:, current directory \WORK. A relative directory lies
// below the current one, so sub\file gives \WORK\sub\.
TEST_F(SplitPathTest, WorkedExamples) {
  changeDir("C:\\WORK");
  // A root or extension that is absent becomes *, while the spec keeps only what was typed. The
  // extension begins at the first period of the file name, so a.b.c gives a and b.c; periods in a
  // directory name do not count.
  const SplitCase cases[] = {
      {"C:\\MAIL\\IN\\NEWS.TXT", "C:", "\\MAIL\\IN\\", "NEWS", "TXT", "C:\\MAIL\\IN\\", "NEWS.TXT"},
      {"", "C:", "\\WORK\\", "*", "*", "C:\\WORK\\", ""},
      {"D:\\", "D:", "\\", "*", "*", "D:\\", ""},
      {"sub\\file", "C:", "\\WORK\\sub\\", "file", "*", "C:\\WORK\\sub\\", "file"},
      {"a.b.c", "C:", "\\WORK\\", "a", "b.c", "C:\\WORK\\", "a.b.c"},
      {"\\OLD.MAIL\\NEWS", "C:", "\\OLD.MAIL\\", "NEWS", "*", "C:\\OLD.MAIL\\", "NEWS"},
      {"readme.", "C:", "\\WORK\\", "readme", "*", "C:\\WORK\\", "readme."},
      {"\\MAIL\\*.TXT", "C:", "\\MAIL\\", "*", "TXT", "C:\\MAIL\\", "*.TXT"},
      {"x\\..", "C:", "\\WORK\\x\\", "*", ".", "C:\\WORK\\x\\", ".."},
      {"x\\.", "C:", "\\WORK\\x\\", "*", "*", "C:\\WORK\\x\\", "."},
      {"d:name", "d:", "\\", "name", "*", "d:\\", "name"},
      {"ab:c:\\x", "ab:", "\\c:\\", "x", "*", "ab:\\c:\\", "x"},  // only the first colon counts
  };
  for (const auto& c : cases) {
    state.pathParts.spec = c.in;
    splitPath(program);
    const PathParts& p = state.pathParts;
    EXPECT_EQ(p.drive, c.drive) << c.in;
    EXPECT_EQ(p.dir, c.dir) << c.in;
    EXPECT_EQ(p.root, c.root) << c.in;
    EXPECT_EQ(p.ext, c.ext) << c.in;
    EXPECT_EQ(p.driveDir, c.driveDir) << c.in;
    EXPECT_EQ(p.spec, c.specOut) << c.in;
  }
}

TEST_F(SplitPathTest, RootAsCurrentDirectoryGivesBackslash) {
  state.pathParts.spec = "NEWS.TXT";
  // The root must come out as one backslash, not doubled.
  splitPath(program);
  EXPECT_EQ(state.pathParts.driveDir, "C:\\");
}

}  // namespace
