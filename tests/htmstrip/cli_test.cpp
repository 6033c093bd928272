// Runs the built htmstrip binary: fixture pages against their expected
// text, and the ways a run can fail.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "utf8.h"

// Each test gets a temporary directory of its own, spawns the binary as a child process on paths
// inside it, and judges the run by exit status, captured stderr and the files left behind. The
// fixture class owns the directory and the spawning. The page suite takes its parameters from a
// directory in which name.html is paired with name.txt, so a new pair of files becomes a new test
// without a change here.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so a test that expects empty text must
// check separately that the file exists.
std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void spit(const fs::path& path, const std::string& data) {
  // The stream is a temporary and closes at the end of the statement, so the data is in the file
  // before a child process reads it.
  std::ofstream(path, std::ios::binary) << data;
}

struct Result {
  int status = -1;  // exit status, -1 if it did not exit normally
  std::string err;
};

class Htmstrip : public testing::Test {
 protected:
  Htmstrip() {
    char name[] = "/tmp/htmstrip-test-XXXXXX";
    dir_ = ::mkdtemp(name);
  }
  ~Htmstrip() override {
    std::error_code ec;
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
  }

  fs::path path(const std::string& name) const { return dir_ / name; }

  Result run(std::vector<std::string> args) const {
    const std::string errFile = path("stderr").string();
    args.insert(args.begin(), HTMSTRIP_PATH);
    // The pointers refer into the strings of args, so they are collected after the program name
    // goes in front; a later insertion could leave them dangling.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Truncation gives every run an empty stderr file, so tests that run the tool several times
    // see only the latest message.
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    pid_t pid = 0;
    Result r;
    // posix_spawn does not search PATH, and it returns an error number; on failure status stays
    // -1.
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
      int wstatus = 0;
      ::waitpid(pid, &wstatus, 0);
      if (WIFEXITED(wstatus)) r.status = WEXITSTATUS(wstatus);
    }
    posix_spawn_file_actions_destroy(&actions);
    r.err = slurp(errFile);
    return r;
  }

  // A failed run exits non-zero with a single line that names the tool.
  static void expectFailure(const Result& r) {
    // A crash or a failed spawn leaves -1, so it does not pass for an orderly failure.
    EXPECT_GT(r.status, 0);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_FALSE(r.err.empty());
  }

  fs::path page(const std::string& html) const {
    spit(path("page.html"), html);
    return path("page.html");
  }

 private:
  fs::path dir_;
};

// Only preformatted text may hold empty lines in a row.
void expectTidy(const std::string& text, bool hasPre) {
  EXPECT_TRUE(htmstrip::isValidUtf8(text));
  if (text.empty()) return;
  EXPECT_EQ(text.back(), '\n');
  std::istringstream in(text);
  std::string line, previous = "start";
  while (std::getline(in, line)) {
    EXPECT_FALSE(!hasPre && line.empty() && previous.empty()) << "two empty lines in a row";
    EXPECT_FALSE(!line.empty() && line.back() == ' ') << "trailing blank: " << line;
    // Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed and count
    // as controls.
    EXPECT_TRUE(std::none_of(line.begin(), line.end(), [](char c) {
      return static_cast<unsigned char>(c) < 0x20;
    })) << line;
    previous = line;
  }
  EXPECT_FALSE(previous.empty()) << "ends with an empty line";
}

class Fixture : public Htmstrip, public testing::WithParamInterface<std::string> {};

TEST_P(Fixture, WritesTheExpectedText) {
  const fs::path pages = HTMSTRIP_PAGES;
  const Result r = run({(pages / (GetParam() + ".html")).string(), path("out.txt").string()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const std::string text = slurp(path("out.txt"));
  EXPECT_EQ(text, slurp(pages / (GetParam() + ".txt")));
  expectTidy(text, slurp(pages / (GetParam() + ".html")).find("<pre") != std::string::npos);
}

std::vector<std::string> fixtureNames() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(HTMSTRIP_PAGES))
    if (entry.path().extension() == ".html") names.push_back(entry.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

INSTANTIATE_TEST_SUITE_P(Pages, Fixture, testing::ValuesIn(fixtureNames()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           // The test library accepts only letters, digits and underscores here,
                           // which limits how a page file may be named.
                           return info.param;
                         });

TEST_F(Htmstrip, RejectsWrongArguments) {
  for (const auto& args : std::vector<std::vector<std::string>>{{}, {"a"}, {"a", "b", "c"}}) {
    const Result r = run(args);
    expectFailure(r);
    EXPECT_NE(r.err.find("usage"), std::string::npos) << r.err;
  }
}

TEST_F(Htmstrip, FailsOnAPageItCannotRead) {
  // path("") is the test directory with a trailing slash, an input that exists but is not a
  // regular file.
  for (const fs::path& missing : {path("missing.html"), path("")}) {
    expectFailure(run({missing.string(), path("out.txt").string()}));
    EXPECT_FALSE(fs::exists(path("out.txt")));
  }
}

TEST_F(Htmstrip, FailsOnAnOutputItCannotWrite) {
  const fs::path in = page("<p>text</p>");
  spit(path("file"), "x");
  fs::create_directory(path("dir"));
  for (const fs::path& out : {path("no/such/dir/out.txt"), path("file/out.txt"), path("dir")}) {
    SCOPED_TRACE(out);
    expectFailure(run({in.string(), out.string()}));
  }
}

TEST_F(Htmstrip, FailsInAReadOnlyDirectory) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may write anywhere";
  const fs::path in = page("<p>text</p>");
  fs::create_directory(path("ro"));
  // The execute bit stays so that paths inside can still be resolved; only writing is denied.
  fs::permissions(path("ro"), fs::perms::owner_read | fs::perms::owner_exec);
  expectFailure(run({in.string(), path("ro/out.txt").string()}));
  fs::permissions(path("ro"), fs::perms::owner_all);
}

TEST_F(Htmstrip, DoesNotFollowASymlinkAtTheOutput) {
  const fs::path in = page("<p>text</p>");
  spit(path("victim"), "keep me");
  fs::create_symlink(path("victim"), path("link"));
  // Opening a dangling link for creation would normally create its target, so the test looks for
  // nowhere afterwards.
  fs::create_symlink(path("nowhere"), path("dangling"));
  expectFailure(run({in.string(), path("link").string()}));
  expectFailure(run({in.string(), path("dangling").string()}));
  EXPECT_EQ(slurp(path("victim")), "keep me");
  EXPECT_FALSE(fs::exists(path("nowhere")));
}

TEST_F(Htmstrip, ReplacesAnExistingFile) {
  const fs::path in = page("<p>short</p>");
  // The old content is far longer than the six new bytes, so a missing truncation would leave a
  // tail of z.
  spit(path("out.txt"), std::string(5000, 'z'));
  ASSERT_EQ(run({in.string(), path("out.txt").string()}).status, 0);
  EXPECT_EQ(slurp(path("out.txt")), "short\n");
}

TEST_F(Htmstrip, CreatesAFileOnlyTheUserCanRead) {
  const fs::path in = page("<p>secret</p>");
  // The child inherits this process-wide mask, which is put back before the assertions because one
  // of them can return early.
  const mode_t old = ::umask(0);  // the mode must come from htmstrip, not the umask
  const Result r = run({in.string(), path("out.txt").string()});
  ::umask(old);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(fs::status(path("out.txt")).permissions(),
            fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(Htmstrip, WritesAnEmptyFileForAPageWithoutText) {
  for (const char* html : {"", "<script>alert(1)</script><style>p{}</style><!-- c -->"}) {
    // The first round's file must go, or it would satisfy the second round's check.
    fs::remove(path("out.txt"));
    const Result r = run({page(html).string(), path("out.txt").string()});
    EXPECT_EQ(r.status, 0) << r.err;
    ASSERT_TRUE(fs::exists(path("out.txt"))) << html;
    EXPECT_EQ(slurp(path("out.txt")), "") << html;
  }
}

}  // namespace
