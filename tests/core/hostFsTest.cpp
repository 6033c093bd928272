/*
 * Runs HostFs against real host directories: DOS paths on lettered drives become host paths, and
 * listing, copying, writing and renaming are judged by what ends up on the host. A test usually
 * prepares files through the ProgramTest helpers or plain system calls (links, modes, times, a
 * FIFO), acts through fs, then looks at both the returned result and the files. Host calls are
 * used where HostFs itself would hide the evidence, such as hidden names or two names differing
 * only in case. Limits, signal handlers and the umask belong to the whole process, so tests that
 * change them put them back before checking.
 */
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <map>

#include "platform/HostFs.h"
#include "support/TestProgram.h"

namespace {

namespace fsys = std::filesystem;

class HostFsTest : public ProgramTest {
 protected:
  // The slash is added before sorting, so expected lists must follow byte order with it included:
  // "../" comes before "./", and "sub/" before "sublink/". The listing is dereferenced unchecked,
  // so dir must exist.
  std::vector<std::string> names(std::string_view dir, ListDetails details = ListDetails::All) {
    std::vector<std::string> out;
    auto listing = fs.listDirectory(dir, details);
    for (const auto& e : *listing) out.push_back(e.name + (e.isDirectory ? "/" : ""));
    std::sort(out.begin(), out.end());
    return out;
  }
};

TEST_F(HostFsTest, DrivesParseAndMissingDrivesAreAbsent) {
  // Five items give three drives: "bad" has no equals sign and "1" is no letter. Blanks around an
  // item are dropped and the lower-case d is stored as D.
  auto drives = HostFs::parseDrives("C=/, d=/mnt/usb ,M=/home/me/mail,bad,1=/x");
  EXPECT_EQ(drives.size(), 3u);
  EXPECT_EQ(drives['D'], "/mnt/usb");
  EXPECT_EQ(drives['M'], "/home/me/mail");
  EXPECT_FALSE(fs.hostPath("Q:\\x").has_value());
  EXPECT_FALSE(fs.directoryExists("Q:\\"));
  // A missing drive answers -1, which cannot be mistaken for a full disk's 0.
  EXPECT_EQ(fs.freeSpace('Q'), -1);
  // The bytes available to the user (not those kept for root); the disk is
  // shared, so it may change a little between the two looks.
  auto available = static_cast<double>(fsys::space(driveC.path()).available);
  // The drive letter may be lower case here too. The tolerance is 256 MiB.
  EXPECT_NEAR(static_cast<double>(fs.freeSpace('c')), available, 256.0 * (1 << 20));
  EXPECT_FALSE(fs.listDirectory("Q:\\").has_value());
}

TEST_F(HostFsTest, ExactThenCaselessLookup) {
  writeFile("C:\\mail\\news.txt", "x");
  // The result carries the names as they are on the disk, not as they were asked for, and the
  // directory is matched without case as well as the file.
  EXPECT_EQ(fs.hostPath("C:\\MAIL\\NEWS.TXT"), driveC.path() + "/mail/news.txt");
  makeDir("C:\\two");
  // Two files whose names differ only in case are needed; a caseless lookup could send the second
  // write into the first file.
  writeFile(driveC.path() + "/two/A.txt", "1");  // host names: no lookup
  writeFile(driveC.path() + "/two/a.txt", "2");
  EXPECT_EQ(readFile("C:\\two\\a.txt"), "2");     // exact match first
  EXPECT_FALSE(fs.fileExists("C:\\two\\A.TXT"));  // two caseless matches: none taken
  // The first ".." leaves mail and the other two stay at the drive's root, so etc is looked for
  // inside the drive's directory. It need not exist to get a path.
  EXPECT_EQ(fs.hostPath("C:\\mail\\..\\..\\..\\etc"),
            driveC.path() + "/etc");  // never above the root
}

TEST_F(HostFsTest, HostPathsAndDosFormConvertBothWays) {
  // No x/y.txt is created, so the conversion cannot depend on the file being there.
  EXPECT_EQ(fs.toDos(driveD.path() + "/x/y.txt"), "D:\\x\\y.txt");
  EXPECT_EQ(fs.toDos(driveC.path()), "C:\\");
  EXPECT_FALSE(fs.toDos("/nowhere/else").has_value());
  // The trailing slash survives as a backslash, so input naming a directory still looks like one.
  EXPECT_EQ(fs.fromUserInput(driveC.path() + "/home/me/mail/"), "C:\\home\\me\\mail\\");
  EXPECT_EQ(fs.fromUserInput("C:\\home\\me\\mail\\"), "C:\\home\\me\\mail\\");
  EXPECT_EQ(fs.fromUserInput("mail/x"), "mail\\x");
  changeDir("C:\\WORK\\IN");
  EXPECT_EQ(fs.currentDrive(), 'C');
  // The current directory is given without drive letter or leading backslash.
  EXPECT_EQ(fs.currentDirectory(), "WORK\\IN");
  writeFile("C:\\WORK\\IN\\sub\\f", "x");
  EXPECT_TRUE(fs.fileExists("sub\\f"));  // relative names lie below the current directory
}

TEST_F(HostFsTest, ListingSkipsHiddenAndSpecialEntries) {
  writeFile("C:\\d\\file.txt", "abc");
  writeFile("C:\\d\\.hidden", "x");
  makeDir("C:\\d\\sub");
  ASSERT_EQ(::mkfifo((host("C:\\d") + "/fifo").c_str(), 0600), 0);
  fsys::create_symlink(host("C:\\d") + "/missing", host("C:\\d") + "/dangling");
  fsys::create_symlink(host("C:\\d") + "/file.txt", host("C:\\d") + "/link");
  fsys::create_symlink(host("C:\\d") + "/sub", host("C:\\d") + "/sublink");
  // Both levels of detail must give the same names and the same slashes, so even a listing by type
  // has to follow links to tell sublink from link.
  for (ListDetails details : {ListDetails::All, ListDetails::TypeOnly}) {
    // Left out are .hidden, the FIFO and the link whose target is missing.
    EXPECT_EQ(names("C:\\d", details),
              (std::vector<std::string>{"../", "./", "file.txt", "link", "sub/", "sublink/"}));
    auto root = names("C:\\", details);
    EXPECT_EQ(std::count(root.begin(), root.end(), "../"), 0);
  }
  // An ordinary open of a FIFO waits for the other end, and nobody holds it here, so a blocking
  // open in the checks below would hang the whole run.
  EXPECT_EQ(fs.kind("C:\\d\\fifo"), FileKind::Other);
  EXPECT_FALSE(fs.fileExists("C:\\d\\fifo"));
  EXPECT_EQ(fs.openRead("C:\\d\\fifo"), nullptr);  // refused without blocking
  EXPECT_FALSE(fs.appendFile("C:\\d\\fifo", "x", WriteRules::device()));  // no reader: never hangs
  EXPECT_FALSE(fs.fileExists("C:\\d\\sub"));
  EXPECT_TRUE(fs.directoryExists("C:\\D\\SUB"));
}

// Listed by type only, a plain file or directory waits for its details,
// which are looked up later by name; a link is looked at at once.
TEST_F(HostFsTest, ListingByTypeLeavesDetailsForLater) {
  writeFile("C:\\d\\file.txt", "abc");
  makeDir("C:\\d\\sub");
  fsys::create_symlink(host("C:\\d") + "/file.txt", host("C:\\d") + "/link");
  // The file grows without its bytes being written. The size lies above 4,294,967,296, so one cut
  // to 32 bits would read 705,032,704.
  ASSERT_EQ(::truncate(host("C:\\d\\file.txt").c_str(), 5'000'000'000LL), 0);
  auto listing = fs.listDirectory("C:\\d", ListDetails::TypeOnly);
  ASSERT_TRUE(listing.has_value());
  std::map<std::string, DirEntry> byName;
  for (const auto& e : *listing) byName[e.name] = e;
  EXPECT_FALSE(byName["file.txt"].detailsKnown);
  EXPECT_FALSE(byName["sub"].detailsKnown);
  EXPECT_TRUE(byName["link"].detailsKnown);
  // The size is the target's, not the length of the path stored in the link.
  EXPECT_EQ(byName["link"].size, 5'000'000'000LL);
  auto details = fs.entryDetails(host("C:\\d"), "file.txt");
  ASSERT_TRUE(details.has_value());
  EXPECT_EQ(details->size, 5'000'000'000LL);
  // A file can vanish between the listing and the later lookup; that gives no details rather than
  // stale ones.
  fsys::remove(host("C:\\d\\file.txt"));
  EXPECT_FALSE(fs.entryDetails(host("C:\\d"), "file.txt").has_value());
  auto all = fs.listDirectory("C:\\d");
  for (const auto& e : *all) EXPECT_TRUE(e.detailsKnown) << e.name;
}

TEST_F(HostFsTest, SizesAreSixtyFourBit) {
  writeFile("C:\\big", "");
  ASSERT_EQ(::truncate(host("C:\\big").c_str(), 5'000'000'000LL), 0);
  EXPECT_EQ(fs.fileSize("C:\\big"), 5'000'000'000LL);
  // Taking the first entry works only because big is the one file on the drive and nothing is
  // listed ahead of it.
  EXPECT_EQ(fs.listDirectory("C:\\")->at(0).size, 5'000'000'000LL);
}

TEST_F(HostFsTest, CopyKeepsBytesAndTimeAndRefusesItself) {
  // Three blocks of 4096 and a tail of 7 bytes make 12,295. The line end and the 0x1A byte must
  // pass unchanged, so the copy may not treat the data as text.
  std::string bytes(4096 * 3, 'x');
  bytes += "tail\r\n\x1a";
  writeFile("C:\\src.txt", bytes);
  // The pair is access time, then modification time. A moment long past shows up a copy that was
  // merely stamped with the current time.
  struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, host("C:\\src.txt").c_str(), times, 0), 0);
  EXPECT_TRUE(fs.copyFile("C:\\SRC.TXT", "D:\\copy.txt"));
  EXPECT_EQ(readFile("D:\\copy.txt"), bytes);
  EXPECT_EQ(fsys::last_write_time(host("D:\\copy.txt")),
            fsys::last_write_time(host("C:\\src.txt")));
  // The two spellings differ, but the caseless lookup brings both to one file, so comparing the
  // names as typed would not be enough.
  EXPECT_EQ(fs.copyFile("C:\\src.txt", "C:\\SRC.TXT").error, "it is the file itself");
  EXPECT_EQ(readFile("C:\\src.txt"), bytes);
  EXPECT_EQ(fs.copyFile("C:\\none.txt", "D:\\x").error, std::strerror(ENOENT));
  // A failed copy must not leave an empty target behind.
  EXPECT_FALSE(exists("D:\\x"));
  EXPECT_FALSE(fs.copyFile("C:\\src.txt", "D:\\nodir\\x"));
  writeFile("C:\\empty", "");
  EXPECT_TRUE(fs.copyFile("C:\\empty", "D:\\empty"));
  EXPECT_EQ(readFile("D:\\empty"), "");
}

// Sizes at the read block boundaries, and an older, longer target that the
// copy replaces without asking.
TEST_F(HostFsTest, CopyReplacesTheTargetWithBytesAndDateOfAnySize) {
  const std::size_t sizes[] = {0, 1, 4096, 4096 * 2, 1 << 20, (1 << 20) + 1, 2 << 20};
  for (std::size_t size : sizes) {
    std::string bytes(size, 'b');
    // The guard is needed because back() on an empty string is undefined.
    if (size > 0) bytes.back() = 'e';
    writeFile("C:\\src", bytes);
    struct timespec times[2] = {{315576000, 0}, {315576000, 0}};  // 1 January 1980
    ASSERT_EQ(::utimensat(AT_FDCWD, host("C:\\src").c_str(), times, 0), 0);
    // The old target is 10 bytes longer than the source, so a copy that failed to shorten it would
    // leave "o" bytes at the end. With size 0 the target goes from 10 bytes to none.
    writeFile("D:\\target", std::string(size + 10, 'o'));
    EXPECT_TRUE(fs.copyFile("C:\\src", "D:\\target")) << size;
    EXPECT_EQ(readFile("D:\\target"), bytes) << size;
    EXPECT_EQ(fsys::last_write_time(host("D:\\target")), fsys::last_write_time(host("C:\\src")))
        << size;
  }
}

TEST_F(HostFsTest, TestsOnAnotherDriveLeaveTheCurrentDirectory) {
  makeDir("D:\\ARCHIVE");
  changeDir("C:\\WORK");
  EXPECT_TRUE(fs.directoryExists("D:\\ARCHIVE"));
  EXPECT_FALSE(fs.directoryExists("D:\\NONE"));
  // Neither the directory that was found nor the one that was not may move the current drive or
  // directory.
  EXPECT_EQ(fs.currentDrive(), 'C');
  EXPECT_EQ(fs.currentDirectory(), "WORK");
}

TEST_F(HostFsTest, WritesReportFailuresAndPrivateFilesAvoidLinks) {
  const WriteRules user = WriteRules::userFile();
  // The first append creates the file and the second adds to its end.
  EXPECT_TRUE(fs.appendFile("C:\\a.txt", "one\n", user));
  EXPECT_TRUE(fs.appendFile("C:\\a.txt", "two\n", user));
  EXPECT_EQ(readFile("C:\\a.txt"), "one\ntwo\n");
  auto failed = fs.appendFile("C:\\nodir\\a.txt", "x", user);
  EXPECT_FALSE(failed.ok);
  EXPECT_FALSE(failed.error.empty());
  fsys::create_symlink(host("C:\\a.txt"), host("C:\\mvr-temp.$$$"));
  EXPECT_EQ(fs.replaceFile("C:\\mvr-temp.$$$", "secret", WriteRules::temporaryFile()).error,
            "it is a symbolic link");
  EXPECT_EQ(readFile("C:\\a.txt"), "one\ntwo\n");
  ASSERT_TRUE(fs.replaceFile("C:\\private", "x", WriteRules::temporaryFile()));
  struct stat st {};
  ::stat(host("C:\\private").c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // A plain POSIX rename would silently replace a.txt. The refusal also leaves the source in
  // place, which the next rename relies on.
  EXPECT_FALSE(fs.renameFile("C:\\private", "C:\\a.txt"));  // never replaces
  EXPECT_TRUE(fs.renameFile("C:\\private", "C:\\moved"));
  EXPECT_TRUE(fs.makeDirectories("C:\\x\\y\\z"));
  EXPECT_TRUE(fs.directoryExists("C:\\x\\y\\z"));
}

// A private file left readable by others (an editor wrote it anew) is private again once written.
TEST_F(HostFsTest, APrivateFileWrittenOverAnOpenOneBecomesPrivate) {
  writeFile("C:\\mvr-temp.$$$", "old text");
  ::chmod(host("C:\\mvr-temp.$$$").c_str(), 0644);
  // Temporary-file rules set the mode themselves instead of keeping the old 0644, unlike
  // configuration rules, which keep the mode of the file they replace.
  ASSERT_TRUE(fs.replaceFile("C:\\mvr-temp.$$$", "reply text", WriteRules::temporaryFile()));
  struct stat st {};
  ::stat(host("C:\\mvr-temp.$$$").c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(readFile("C:\\mvr-temp.$$$"), "reply text");
}

TEST_F(HostFsTest, FileDateIsLocalModificationDate) {
  writeFile("C:\\d.txt", "x");
  std::tm tm{};
  // tm counts years from 1900 and months from 0, so 80, 0, 1 is 1 January 1980, while fileDate
  // counts months from 1.
  tm.tm_year = 80;
  tm.tm_mon = 0;
  tm.tm_mday = 1;
  // Noon is far enough from midnight that an hour's daylight-saving shift cannot change the day.
  tm.tm_hour = 12;
  std::time_t t = std::mktime(&tm);
  struct timespec times[2] = {{t, 0}, {t, 0}};
  ::utimensat(AT_FDCWD, host("C:\\d.txt").c_str(), times, 0);
  auto date = fs.fileDate("C:\\d.txt");
  ASSERT_TRUE(date.has_value());
  EXPECT_EQ(date->day, 1);
  EXPECT_EQ(date->month, 1);
  EXPECT_EQ(date->year, 1980);
  EXPECT_FALSE(fs.fileDate("C:\\missing").has_value());
}

}  // namespace

namespace {

class ReplaceFileTest : public ProgramTest {
 protected:
  // Every name on drive C:, hidden ones included.
  std::vector<std::string> allNames() {
    std::vector<std::string> out;
    // The host directory is read directly because fs listings skip hidden names, and a leftover
    // temporary file might be one.
    for (const auto& e : fsys::directory_iterator(driveC.path()))
      out.push_back(e.path().filename());
    std::sort(out.begin(), out.end());
    return out;
  }
};

TEST_F(ReplaceFileTest, ANewTextReplacesTheOldOrLeavesItWhole) {
  writeFile("C:\\my.cfg", "old settings\n");
  ::chmod(host("C:\\my.cfg").c_str(), 0640);
  // The upper-case name finds my.cfg, and the new file must take that spelling; the list of names
  // below would show a second file.
  EXPECT_TRUE(fs.replaceFile("C:\\MY.CFG", "new settings\n", WriteRules::configuration()));
  EXPECT_EQ(readFile("C:\\my.cfg"), "new settings\n");
  struct stat st {};
  ::stat(host("C:\\my.cfg").c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(allNames(), std::vector<std::string>{"my.cfg"});  // no temporary file left

  // A write that fails half way (the file-size limit stands in for a full disk).
  rlimit old{};
  ::getrlimit(RLIMIT_FSIZE, &old);
  // Going over the size limit raises SIGXFSZ, which by default ends the process. Ignored, it lets
  // the write fail with an error instead, so this must come before the limit is lowered.
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  // Only the soft limit drops, so it can be raised again without privileges. At most 8 of the 36
  // bytes fit.
  small.rlim_cur = 8;
  ::setrlimit(RLIMIT_FSIZE, &small);
  WriteResult failed = fs.replaceFile("C:\\my.cfg", "a much longer text than eight bytes\n",
                                      WriteRules::configuration());
  ::setrlimit(RLIMIT_FSIZE, &old);
  // Limit and handler are restored before the checks, since a failure report written to a file
  // would fall under the limit too.
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(failed.ok);
  EXPECT_EQ(readFile("C:\\my.cfg"), "new settings\n");
  EXPECT_EQ(allNames(), std::vector<std::string>{"my.cfg"});  // no temporary file left

  EXPECT_TRUE(fs.replaceFile("C:\\fresh.cfg", "x\n", WriteRules::configuration()));
  EXPECT_EQ(readFile("C:\\fresh.cfg"), "x\n");
  EXPECT_FALSE(fs.replaceFile("C:\\nodir\\x.cfg", "x", WriteRules::configuration()));
}

// The umask is for new files; a file written anew keeps the mode it had.
TEST_F(ReplaceFileTest, TheUmaskTakesNoPermissionFromAReplacedFile) {
  writeFile("C:\\shared.cfg", "old\n");
  ::chmod(host("C:\\shared.cfg").c_str(), 0664);
  // Applied to the old mode, this mask would turn 0664 into 0644.
  mode_t oldMask = ::umask(022);
  WriteResult written = fs.replaceFile("C:\\shared.cfg", "new\n", WriteRules::configuration());
  ::umask(oldMask);
  EXPECT_TRUE(written.ok);
  struct stat st {};
  ::stat(host("C:\\shared.cfg").c_str(), &st);
  EXPECT_EQ(st.st_mode & 07777, 0664u);
}

TEST_F(ReplaceFileTest, ALinkIsWrittenThroughAndStaysALink) {
  writeFile("C:\\real.cfg", "old\n");
  std::filesystem::create_symlink(host("C:\\real.cfg"), driveC.path() + "/link.cfg");
  // Renaming a new file onto the link's own name would turn the link into a plain file, so the
  // write has to land on real.cfg.
  EXPECT_TRUE(fs.replaceFile("C:\\link.cfg", "new\n", WriteRules::configuration()));
  EXPECT_TRUE(std::filesystem::is_symlink(driveC.path() + "/link.cfg"));
  EXPECT_EQ(readFile("C:\\real.cfg"), "new\n");
}

}  // namespace

namespace {

// The inherited fs already treats the temporary names as exact; a HostFs built without a rule does
// not, so the second test builds its own.
class TemporaryNameTest : public ProgramTest {};

// The reply text and a converted page's text in one directory stay apart.
TEST_F(TemporaryNameTest, TemporaryFilesAreMatchedByTheirExactNameOnly) {
  ASSERT_TRUE(fs.replaceFile("C:\\MVR-TEMP.$$$", "converted page\n", WriteRules::temporaryFile()));
  ASSERT_TRUE(fs.replaceFile("C:\\mvr-temp.$$$", "my reply\n", WriteRules::temporaryFile()));
  // Reading by host path bypasses the lookup under test, so each text is known to be in the file
  // of that spelling.
  EXPECT_EQ(readFile(driveC.path() + "/MVR-TEMP.$$$"), "converted page\n");
  EXPECT_EQ(readFile(driveC.path() + "/mvr-temp.$$$"), "my reply\n");
  EXPECT_TRUE(fs.removeFile("C:\\mvr-temp.$$$"));
  // The other spelling is still on the disk here, so a caseless match would wrongly find it.
  EXPECT_FALSE(fs.fileExists("C:\\mvr-temp.$$$"));
  EXPECT_TRUE(fs.fileExists("C:\\MVR-TEMP.$$$"));
  writeFile("C:\\MAIL\\news.txt", "x");
  EXPECT_TRUE(fs.fileExists("C:\\MAIL\\NEWS.TXT"));  // other names still ignore case
}

// Which names are exact is the caller's choice: without a rule a name of
// another case finds the file; a rule keeps only the names it marks apart.
TEST_F(TemporaryNameTest, ExactNamesAreTheCallersLookupOption) {
  writeFile("C:\\WORK\\MVR-TEMP.$$$", "x");
  writeFile("C:\\WORK\\Notes.txt", "y");
  HostFs plain({{'C', driveC.path()}}, driveC.path());
  EXPECT_TRUE(plain.fileExists("C:\\WORK\\mvr-temp.$$$"));
  // The rule returns true for names that must match in case. It marks .txt names only, so the
  // temporary name goes back to matching without case.
  plain.setExactNames([](std::string_view name) { return name.ends_with(".txt"); });
  EXPECT_TRUE(plain.fileExists("C:\\WORK\\mvr-temp.$$$"));
  EXPECT_FALSE(plain.fileExists("C:\\WORK\\notes.txt"));
  EXPECT_TRUE(plain.fileExists("C:\\WORK\\Notes.txt"));
  EXPECT_TRUE(plain.fileExists("C:\\work\\Notes.txt"));  // only the last component is exact
}

}  // namespace
