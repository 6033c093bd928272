// The program as `cmake --install` lays it out: bin/mavrino finds its
// converter in libexec/mavrino, with no converter beside it or on PATH.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "PtySession.h"

namespace {

namespace fsys = std::filesystem;

TEST(InstalledE2E, InstalledProgramConvertsAPageWithTheConverterFromLibexec) {
  ScratchDir scratch;
  const std::string prefix = scratch.path() + "/prefix";
  const std::string install = "cmake --install '" MAVRINO_BUILD_DIR "' --prefix '" + prefix +
                              "' > '" + scratch.path() + "/install.log' 2>&1";
  ASSERT_EQ(std::system(install.c_str()), 0) << scratch.read("install.log");
  ASSERT_TRUE(fsys::exists(prefix + "/libexec/mavrino/htmstrip"));
  ASSERT_FALSE(fsys::exists(prefix + "/bin/htmstrip"));

  scratch.write("page.html",
                "<!DOCTYPE html>\n<html><body><h1>Installed</h1>\n"
                "<p>Converted by the <b>helper</b> in libexec.</p></body></html>\n");
  PtySession s({.args = {"/h", "page.html"},
                .env = {{"PATH", "/usr/bin:/bin"}},
                .cwd = scratch.path(),
                .binary = prefix + "/bin/mavrino"});
  ASSERT_TRUE(s.waitFor("Source file: Html or ASCII/Text")) << s.screenText();
  s.key("Enter");
  ASSERT_TRUE(s.waitFor("invoke (external!) HTML-interpreter")) << s.screenText();
  s.key("x");
  ASSERT_TRUE(s.waitFor("Converted by the helper in libexec.")) << s.screenText();
  // The page may be drawn a moment before the status line replaces the
  // "Reading:" line.
  EXPECT_TRUE(s.waitFor("Type: Html/ASCII")) << s.screenText();
  EXPECT_NE(s.row(25).find("Type: Html/ASCII"), std::string::npos) << s.row(25);
  EXPECT_EQ(scratch.read("MVR-TEMP.$$$").find("<p>"), std::string::npos);
}

}  // namespace
