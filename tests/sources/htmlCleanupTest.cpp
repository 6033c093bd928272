// Leaving the viewer after a converted page: the offer to delete or rename
// the converted text.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "sources/htmlSource.h"
#include "sources/sourceSelection.h"
#include "support/TestProgram.h"

namespace {

// The row is spelled out in full, so its tests also fix the spacing and the path of the converted
// text; tests that wait for the offer compare the whole bottom row with it.
const std::string offerRow =
    " [F6]: DELETE C:\\WEB\\MVR-TEMP.$$$ -  [F7]: RENAME Html-stripped text file";

class HtmlCleanupTest : public ProgramTest {
 protected:
  // C:\WEB\PAGE.HTM converted (by cp) and read as C:\WEB\MVR-TEMP.$$$.
  HtmlCleanupTest() {
    writeFile("C:\\WEB\\PAGE.HTM", "<html>page</html>\n");
    // With cp as converter the text is a byte-for-byte copy of the page, so later tests can tell a
    // kept or renamed text by the page's own contents.
    program.env["MAVRINO_HTMSTRIP"] = "cp";
    state.format = Format::Html;
    state.sourceName = "C:\\WEB\\PAGE.HTM";
    press({"x"});
    run([&] { htmlCheckPhase(program); });
  }
  Phase leave() {
    // Phase::End stays the result if run comes back before leaveViewer has returned, as when the
    // keys run out at a prompt.
    Phase next = Phase::End;
    run([&] { next = leaveViewer(program); });
    return next;
  }
};

TEST_F(HtmlCleanupTest, OffersToDeleteOrRename) {
  ASSERT_EQ(formatFlags(state), "0002");
  // Other screens may split paths while the text is shown.
  state.pathParts.spec = "D:\\ELSE\\X.Y";
  EXPECT_EQ(leave(), Phase::End);
  EXPECT_EQ(bottom(), offerRow);
  EXPECT_TRUE(screen.hasInverted(25));
  // F7 with no name after it leaves the prompt standing on the bottom row, where it can be
  // compared.
  press({"F7"});
  leave();
  EXPECT_EQ(bottom(), " Rename text-version of ..\\PAGE.HTM as (filename.ext only!):");
}

// A long page name must not push the typed answer off the bottom row.
TEST_F(HtmlCleanupTest, RenamePromptOfALongPageNameShowsTheAnswer) {
  // PAGE.HTM is shown whole in the prompt, but of this name only the last 12 characters, "ng
  // name.html", remain after two periods.
  writeFile("C:\\WEB\\a page with a rather long name.html", "<html>page</html>\n");
  state.sourceName = "C:\\WEB\\a page with a rather long name.html";
  press({"x"});
  run([&] { htmlCheckPhase(program); });
  // No Enter follows the name, so the answer is still being typed when the row is compared.
  press({"F7", "MAIL.TXT"});
  leave();
  EXPECT_EQ(bottom(),
            " Rename text-version of ..\\..ng name.html as (filename.ext only!): MAIL.TXT");
}

TEST_F(HtmlCleanupTest, OneCharacterKeyKeepsTheTextAndGoesToTheBrowser) {
  press({"x"});
  EXPECT_EQ(leave(), Phase::Browse);
  EXPECT_EQ(formatFlags(state), "0002");
  EXPECT_TRUE(exists("C:\\WEB\\MVR-TEMP.$$$"));
  // The browser is pointed at the directory of the page, with every file listed, and no source
  // stays selected.
  EXPECT_EQ(state.pathParts.spec, "C:\\WEB\\*.*");
  EXPECT_EQ(state.sourceName, "");
}

TEST_F(HtmlCleanupTest, DeleteOnlyWithY) {
  for (const char* answer : {"n", "Enter", "F6"}) {
    // F6 alone stops at the confirmation. Nothing has been decided yet, so the next call makes the
    // offer again and needs its own F6 before the answer.
    press({"F6"});
    leave();
    EXPECT_EQ(bottom(), " Delete C:\\WEB\\MVR-TEMP.$$$-- confirm: [y]");
    press({"F6", answer});
    EXPECT_EQ(leave(), Phase::Browse) << answer;
    EXPECT_TRUE(exists("C:\\WEB\\MVR-TEMP.$$$")) << answer;
    // Leaving for the browser gives up the source name, so the name and flags are put back for the
    // next answer.
    state.sourceName = "C:\\WEB\\MVR-TEMP.$$$";
    setFormat(state, "0002");
  }
  // The capital letter confirms as well; the small one is used in the private directory test
  // below.
  press({"F6", "Y"});
  EXPECT_EQ(leave(), Phase::Browse);
  EXPECT_FALSE(exists("C:\\WEB\\MVR-TEMP.$$$"));
  EXPECT_TRUE(exists("C:\\WEB\\PAGE.HTM"));
  EXPECT_EQ(formatFlags(state), "0001");
}

TEST_F(HtmlCleanupTest, ShortNameRenamesTheTextBesideThePage) {
  press({"F7", "MAIL.TXT", "Enter"});
  EXPECT_EQ(leave(), Phase::Browse);
  EXPECT_EQ(readFile("C:\\WEB\\MAIL.TXT"), "<html>page</html>\n");
  EXPECT_FALSE(exists("C:\\WEB\\MVR-TEMP.$$$"));
  EXPECT_EQ(formatFlags(state), "0001");
  EXPECT_TRUE(beeps().empty());
}

// The names break the 8.3 form in different ways: LONGNAME01 has ten characters and LONGNAME1
// nine, HTML is a four-letter extension, two names hold a separator, and ".." is a directory.
TEST_F(HtmlCleanupTest, RefusedNamesSendTheUserBackToThePage) {
  for (const char* name : {"LONGNAME01.TXT", "NAME.HTML", "SUB\\NAME", "LONGNAME1", "A/B", ".."}) {
    // Beeps add up over the loop, so each name is measured against the count before it.
    std::size_t beepsBefore = beeps().size();
    press({"F7", name, "Enter"});
    EXPECT_EQ(leave(), Phase::View) << name;
    EXPECT_EQ(bottom(),
              std::string(" Given Filename: ") + name + " not valid !   Press [ESC] again !")
        << name;
    EXPECT_EQ(beeps().size(), beepsBefore + 1) << name;
    // Flags, source name and file are untouched by a refusal, which is why this loop, unlike the
    // one for deleting, restores nothing between rounds.
    EXPECT_EQ(formatFlags(state), "0002") << name;
    EXPECT_EQ(state.sourceName, "C:\\WEB\\MVR-TEMP.$$$") << name;
    EXPECT_TRUE(exists("C:\\WEB\\MVR-TEMP.$$$")) << name;
  }
}

// From the viewer: a refused name leaves its message under the page, and
// Escape brings the offer back.
TEST_F(HtmlCleanupTest, EscapeInTheViewerAfterARefusedNameOffersAgain) {
  // The first Escape leaves the viewer, and the rest answers the offer; the keys then run out in
  // the viewer, with the message still showing.
  press({"Esc", "F7", "NAME.HTML", "Enter"});
  runFrom(Phase::Read);
  EXPECT_EQ(program.phase, Phase::View);
  EXPECT_EQ(row(1), "<html>page</html>");
  EXPECT_EQ(bottom(), " Given Filename: NAME.HTML not valid !   Press [ESC] again !");
  press({"Esc"});
  runFrom(program.phase);
  EXPECT_EQ(bottom(), offerRow);
}

TEST_F(HtmlCleanupTest, RenameThatCannotBeDoneLosesNothing) {
  writeFile("C:\\WEB\\MAIL.TXT", "older");
  press({"F7", "MAIL.TXT", "Enter"});
  leave();
  // Only the first 27 characters, up to the colon, are compared, so the reason that follows may
  // vary.
  EXPECT_EQ(bottom().substr(0, 27), " Cannot rename to MAIL.TXT:");
  EXPECT_EQ(readFile("C:\\WEB\\MAIL.TXT"), "older");
  EXPECT_TRUE(exists("C:\\WEB\\MVR-TEMP.$$$"));
  press({"x"});
  EXPECT_EQ(leave(), Phase::Browse);
}

// Unlike the one-character key, both ways out here set the flags back to 0001 while the text stays
// on disk.
TEST_F(HtmlCleanupTest, EmptyAnswerOrOtherExtendedKeyKeepsTheText) {
  press({"F7", "Enter"});
  EXPECT_EQ(leave(), Phase::Browse);
  EXPECT_TRUE(exists("C:\\WEB\\MVR-TEMP.$$$"));
  EXPECT_EQ(formatFlags(state), "0001");
  setFormat(state, "0002");
  state.sourceName = "C:\\WEB\\MVR-TEMP.$$$";
  press({"Down"});
  EXPECT_EQ(leave(), Phase::Browse);
  EXPECT_TRUE(exists("C:\\WEB\\MVR-TEMP.$$$"));
  EXPECT_EQ(formatFlags(state), "0001");
}

// A directory nobody may create files in, root included (who passes any
// permission bits, but not the immutable flag); writable again when it goes.
class UnwritableDir {
 public:
  explicit UnwritableDir(std::string path) : path_(std::move(path)) {
    ::chmod(path_.c_str(), 0555);
    // Access still granted after the chmod means the permission bits do not bind this user, so the
    // immutable flag is tried.
    if (::access(path_.c_str(), W_OK) == 0) setImmutable(true);
  }
  ~UnwritableDir() {
    // The flag has to go first, since the mode of an immutable directory cannot be changed.
    setImmutable(false);
    ::chmod(path_.c_str(), 0755);
  }
  // Setting the flag can fail silently, for want of privilege or file system support, so the
  // caller must ask here before relying on the directory.
  bool holds() const { return ::access(path_.c_str(), W_OK) != 0; }

 private:
  void setImmutable(bool on) const {
    int fd = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    int flags = 0;
    // The present flags are read first so that only the immutable bit changes and the others are
    // written back as they were.
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
      flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
      ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
    }
    ::close(fd);
  }
  std::string path_;
};

// A page in a directory the user cannot write is converted into the
// user's private directory, which the clean-up offer then cleans.
using HtmlPrivateTextTest = ProgramTest;

TEST_F(HtmlPrivateTextTest, PageInAnUnwritableDirectoryIsConvertedElsewhere) {
  writeFile("C:\\DOC\\PAGE.HTM", "<html>page</html>\n");
  makeDir("C:\\RUN");
  program.env["MAVRINO_HTMSTRIP"] = "cp";
  // The page has to exist before this line, as nothing can be created in the directory afterwards.
  // Being a local, the guard is undone before the fixture is torn down.
  UnwritableDir readOnly(host("C:\\DOC"));
  if (!readOnly.holds()) GTEST_SKIP() << "no directory here can be made unwritable";
  std::string own = "C:\\RUN\\mavrino-" + std::to_string(::getuid());
  // Deleted, or renamed where it is.
  const std::pair<const char*, bool> cases[] = {{"XDG_RUNTIME_DIR", true}, {"TMPDIR", false}};
  for (auto [variable, remove] : cases) {
    // Without this the second round would still have XDG_RUNTIME_DIR from the first, and would not
    // show that TMPDIR is enough by itself.
    program.env.erase("XDG_RUNTIME_DIR");
    program.env[variable] = host("C:\\RUN");
    // Each round starts without the private directory, so the mode checked below is the one it is
    // created with.
    std::filesystem::remove_all(host(own));
    state.format = Format::Html;
    state.sourceName = "C:\\DOC\\PAGE.HTM";
    press({"x"});
    run([&] { htmlCheckPhase(program); });
    EXPECT_EQ(bottom(), " Page's directory not writable: in " + own + "\\MVR-TEMP.$$$  [any key]");
    // One key got only as far as the notice; this second run gets another to pass it.
    press({"x", "x"});
    run([&] { htmlCheckPhase(program); });

    EXPECT_EQ(state.sourceName, own + "\\MVR-TEMP.$$$") << variable;
    EXPECT_EQ(readFile(own + "\\MVR-TEMP.$$$"), "<html>page</html>\n");
    struct stat st {};
    ASSERT_EQ(::stat(host(own).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    Phase next = Phase::End;
    if (remove)
      press({"F6", "y"});
    else
      press({"F7", "KEPT.TXT", "Enter"});
    run([&] { next = leaveViewer(program); });
    EXPECT_EQ(next, Phase::Browse);
    EXPECT_FALSE(exists(own + "\\MVR-TEMP.$$$"));
    EXPECT_EQ(exists(own + "\\KEPT.TXT"), !remove);
    // The browser returns to the page's directory, not to the private one that held the text.
    EXPECT_EQ(state.pathParts.spec, "C:\\DOC\\*.*");
  }
}

}  // namespace
