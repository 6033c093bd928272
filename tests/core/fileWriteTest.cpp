// Writes of users' files are whole or absent: full disks (a write that
// fails after some bytes), ending signals, links and other users' files.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/HostFs.h"
#include "platform/fileCalls.h"
#include "platform/pendingWork.h"
#include "support/TestProgram.h"

namespace {

namespace fsys = std::filesystem;

// The faults a test puts below HostFs; plain globals, as the calls are plain functions.
long long bytesBeforeFull = -1;  // -1: the disk never fills
int signalAfterFirstWrite = 0;   // a signal raised once a write has gone through
bool temporaryCannotBeMade = false;
int reserveError = 0;
std::vector<std::string> callOrder;
mode_t modeWhileWritten = 0;

ssize_t faultyWrite(int fd, const void* data, size_t n) {
  struct stat st {};
  if (::fstat(fd, &st) == 0) modeWhileWritten = st.st_mode & 07777;
  if (bytesBeforeFull >= 0) {
    if (bytesBeforeFull == 0) {
      errno = ENOSPC;
      return -1;
    }
    n = std::min<size_t>(n, static_cast<size_t>(bytesBeforeFull));
    bytesBeforeFull -= static_cast<long long>(n);
  }
  ssize_t done = ::write(fd, data, n);
  callOrder.push_back("write");
  if (signalAfterFirstWrite != 0) ::raise(signalAfterFirstWrite);
  return done;
}

int faultyOpen(const char* path, int flags, mode_t mode) {
  if (temporaryCannotBeMade && std::string_view(path).ends_with(".mavrino-new")) {
    errno = EACCES;
    return -1;
  }
  return ::open(path, flags, mode);
}

int watchedFsync(int fd) {
  callOrder.push_back("fsync");
  return ::fsync(fd);
}

int watchedRename(const char* from, const char* to) {
  callOrder.push_back("rename");
  return ::rename(from, to);
}

int watchedLink(const char* from, const char* to) {
  callOrder.push_back("link");
  return ::link(from, to);
}

int faultyReserve(int fd, off_t offset, off_t length) {
  return reserveError != 0 ? reserveError : ::posix_fallocate(fd, offset, length);
}

class FileWriteTest : public ProgramTest {
 protected:
  FileWriteTest() {
    bytesBeforeFull = -1;
    signalAfterFirstWrite = 0;
    temporaryCannotBeMade = false;
    reserveError = 0;
    callOrder.clear();
    fileCalls() =
        FileCalls{faultyOpen, faultyWrite, watchedFsync, watchedRename, watchedLink, faultyReserve};
  }
  ~FileWriteTest() override { fileCalls() = systemFileCalls(); }

  // Every name in a host directory, hidden ones included.
  static std::vector<std::string> namesIn(const std::string& dir) {
    std::vector<std::string> out;
    for (const auto& e : fsys::directory_iterator(dir)) out.push_back(e.path().filename());
    std::sort(out.begin(), out.end());
    return out;
  }

  static mode_t modeOf(const std::string& hostPath) {
    struct stat st {};
    ::lstat(hostPath.c_str(), &st);
    return st.st_mode & 07777;
  }

  const std::string old = "old content\n";
  const std::string big = std::string(3 << 20, 'n') + "end\n";
};

// Each way of writing, onto an existing target and a new one, with the disk
// full after a few bytes, after a megabyte, and before the first byte.
enum class Way { Replace, Append, Copy };

struct WriteCase {
  const char* name;
  Way way;
  bool targetExists;
};

const WriteCase writeCases[] = {
    {"replace an existing file", Way::Replace, true},
    {"replace into a new file", Way::Replace, false},
    {"append to an existing file", Way::Append, true},
    {"append to a new file", Way::Append, false},
    {"copy onto an existing file", Way::Copy, true},
    {"copy to a new file", Way::Copy, false},
};

WriteResult writeBy(const HostFs& fs, Way way, const std::string& bytes) {
  switch (way) {
    case Way::Replace: return fs.replaceFile("C:\\T\\TARGET", bytes, WriteRules::userFile());
    case Way::Append: return fs.appendFile("C:\\T\\TARGET", bytes, WriteRules::defaultName());
    case Way::Copy: return fs.copyFile("C:\\SOURCE", "C:\\T\\TARGET");
  }
  return {};
}

TEST_F(FileWriteTest, AFullDiskLeavesEveryTargetAsItWasAndNoFileBehind) {
  writeFile("C:\\SOURCE", big);
  for (const WriteCase& c : writeCases) {
    for (long long room : {0LL, 5LL, (1LL << 20) + 3}) {
      fsys::remove_all(host("C:\\T"));
      makeDir("C:\\T");
      if (c.targetExists) writeFile("C:\\T\\TARGET", old);
      bytesBeforeFull = room;
      WriteResult result = writeBy(fs, c.way, big);
      bytesBeforeFull = -1;
      EXPECT_FALSE(result.ok) << c.name << " " << room;
      EXPECT_EQ(result.error, std::strerror(ENOSPC)) << c.name << " " << room;
      if (c.targetExists) {
        EXPECT_EQ(readFile("C:\\T\\TARGET"), old) << c.name << " " << room;
        EXPECT_EQ(namesIn(host("C:\\T")), std::vector<std::string>{"TARGET"}) << c.name;
      } else {
        EXPECT_EQ(namesIn(host("C:\\T")), std::vector<std::string>{}) << c.name << " " << room;
      }
    }
    // With room the same write goes through whole.
    fsys::remove_all(host("C:\\T"));
    makeDir("C:\\T");
    if (c.targetExists) writeFile("C:\\T\\TARGET", old);
    EXPECT_TRUE(writeBy(fs, c.way, big)) << c.name;
    std::string expected = c.way == Way::Append && c.targetExists ? old + big : big;
    EXPECT_EQ(readFile("C:\\T\\TARGET"), expected) << c.name;
    EXPECT_EQ(namesIn(host("C:\\T")), std::vector<std::string>{"TARGET"}) << c.name;
  }
}

// The bytes are on the disk before the name points at them: a crash after
// the rename cannot leave an empty or short file under the target's name.
TEST_F(FileWriteTest, TheNewFileIsFlushedBeforeItTakesTheTargetsName) {
  writeFile("C:\\CFG", old);
  ASSERT_TRUE(fs.replaceFile("C:\\CFG", "new\n", WriteRules::configuration()));
  EXPECT_EQ(callOrder, (std::vector<std::string>{"write", "fsync", "rename"}));
  callOrder.clear();
  ASSERT_TRUE(fs.appendFile("C:\\NEW", "new\n", WriteRules::defaultName()));
  EXPECT_EQ(callOrder, (std::vector<std::string>{"write", "fsync", "link"}));
}

TEST_F(FileWriteTest, ModesArePrivateWhileWrittenThenTheOldOnesOrTheUmasks) {
  writeFile("C:\\SHARED", old);
  ::chmod(host("C:\\SHARED").c_str(), 0664);
  mode_t mask = ::umask(027);
  ASSERT_TRUE(fs.replaceFile("C:\\SHARED", "x", WriteRules::userFile()));
  EXPECT_EQ(modeWhileWritten, 0600u);
  EXPECT_EQ(modeOf(host("C:\\SHARED")), 0664u);
  ASSERT_TRUE(fs.replaceFile("C:\\FRESH", "x", WriteRules::userFile()));
  EXPECT_EQ(modeOf(host("C:\\FRESH")), 0640u);
  ASSERT_TRUE(fs.replaceFile("C:\\SHARED", "x", WriteRules::temporaryFile()));
  EXPECT_EQ(modeOf(host("C:\\SHARED")), 0600u);
  ::umask(mask);
}

// A folder that only the file itself may be written in: the file is
// written in place, but only once its new size is reserved.
TEST_F(FileWriteTest, WithoutRoomBesideItTheFileIsWrittenInPlaceAfterItsRoomIsReserved) {
  writeFile("C:\\CFG", old);
  temporaryCannotBeMade = true;
  EXPECT_TRUE(fs.replaceFile("C:\\CFG", "new and longer content\n", WriteRules::configuration()));
  EXPECT_EQ(readFile("C:\\CFG"), "new and longer content\n");
  EXPECT_TRUE(fs.replaceFile("C:\\CFG", "short\n", WriteRules::configuration()));
  EXPECT_EQ(readFile("C:\\CFG"), "short\n");
  reserveError = ENOSPC;
  WriteResult full = fs.replaceFile("C:\\CFG", big, WriteRules::configuration());
  EXPECT_EQ(full.error, std::strerror(ENOSPC));
  EXPECT_EQ(readFile("C:\\CFG"), "short\n");
  // A streamed write (a copy) reserves the source's size before it starts.
  writeFile("C:\\SOURCE", big);
  EXPECT_FALSE(fs.copyFile("C:\\SOURCE", "C:\\CFG"));
  EXPECT_EQ(readFile("C:\\CFG"), "short\n");
  EXPECT_EQ(namesIn(driveC.path()), (std::vector<std::string>{"CFG", "SOURCE"}));
  // A private file is never written in place: it may be open to others.
  EXPECT_FALSE(fs.replaceFile("C:\\CFG", "x", WriteRules::temporaryFile()));
  EXPECT_EQ(readFile("C:\\CFG"), "short\n");
}

TEST_F(FileWriteTest, LinksAreRefusedExceptThatAConfigurationIsWrittenAtItsTarget) {
  writeFile("C:\\REAL", old);
  fsys::create_symlink(host("C:\\REAL"), host("C:\\LINK"));
  fsys::create_symlink(host("C:\\GONE"), host("C:\\DANGLING"));
  for (const char* name : {"C:\\LINK", "C:\\DANGLING"}) {
    EXPECT_EQ(fs.replaceFile(name, "x", WriteRules::userFile()).error, "it is a symbolic link");
    EXPECT_EQ(fs.appendFile(name, "x", WriteRules::defaultName()).error, "it is a symbolic link");
    EXPECT_EQ(fs.appendFile(name, "x", WriteRules::userFile()).error, "it is a symbolic link");
    EXPECT_EQ(fs.replaceFile(name, "x", WriteRules::temporaryFile()).error,
              "it is a symbolic link");
    EXPECT_TRUE(fsys::is_symlink(host(name))) << name;
  }
  writeFile("C:\\SOURCE", "copied\n");
  EXPECT_EQ(fs.copyFile("C:\\SOURCE", "C:\\LINK").error, "it is a symbolic link");
  EXPECT_EQ(readFile("C:\\REAL"), old);
  EXPECT_FALSE(exists("C:\\GONE"));

  EXPECT_TRUE(fs.replaceFile("C:\\LINK", "settings\n", WriteRules::configuration()));
  EXPECT_TRUE(fs.replaceFile("C:\\DANGLING", "fresh\n", WriteRules::configuration()));
  EXPECT_TRUE(fsys::is_symlink(host("C:\\LINK")));
  EXPECT_TRUE(fsys::is_symlink(host("C:\\DANGLING")));
  EXPECT_EQ(readFile("C:\\REAL"), "settings\n");
  EXPECT_EQ(readFile("C:\\GONE"), "fresh\n");
}

// Names the program chooses itself never write into another user's file.
TEST_F(FileWriteTest, AnotherUsersFileAtAChosenNameIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a file to another user";
  writeFile("C:\\KEEPLIST.MVR", old);
  writeFile("C:\\MVR-TEMP.$$$", old);
  for (const char* name : {"C:\\KEEPLIST.MVR", "C:\\MVR-TEMP.$$$"}) {
    ASSERT_EQ(::chown(host(name).c_str(), 65534, 65534), 0);
    ::chmod(host(name).c_str(), 0666);
  }
  EXPECT_EQ(fs.appendFile("C:\\KEEPLIST.MVR", "x\n", WriteRules::defaultName()).error,
            "it belongs to another user");
  EXPECT_EQ(fs.replaceFile("C:\\MVR-TEMP.$$$", "secret", WriteRules::temporaryFile()).error,
            "it belongs to another user");
  EXPECT_EQ(readFile("C:\\KEEPLIST.MVR"), old);
  EXPECT_EQ(readFile("C:\\MVR-TEMP.$$$"), old);
  // A name the user typed may be a shared file.
  EXPECT_TRUE(fs.appendFile("C:\\KEEPLIST.MVR", "x\n", WriteRules::userFile()));
}

// An ending signal in the middle of a write: the handler undoes it before
// the program dies of the signal. Run in a child process, which dies.
struct SignalCase {
  const char* name;
  Way way;
  bool targetExists;
  int signal;
};

extern "C" void undoAndDie(int sig) {
  undoPendingWork();
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

TEST_F(FileWriteTest, AnEndingSignalInTheMiddleUndoesTheWriteBeforeTheProgramEnds) {
  const SignalCase cases[] = {
      {"replace, SIGTERM", Way::Replace, true, SIGTERM},
      {"new file, SIGHUP", Way::Replace, false, SIGHUP},
      {"append, SIGINT", Way::Append, true, SIGINT},
      {"append to a new file, SIGTERM", Way::Append, false, SIGTERM},
      {"copy onto a file, SIGHUP", Way::Copy, true, SIGHUP},
  };
  writeFile("C:\\SOURCE", big);
  for (const SignalCase& c : cases) {
    fsys::remove_all(host("C:\\T"));
    makeDir("C:\\T");
    if (c.targetExists) writeFile("C:\\T\\TARGET", old);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::signal(c.signal, undoAndDie);
      signalAfterFirstWrite = c.signal;
      static_cast<void>(writeBy(fs, c.way, big));
      ::_exit(0);  // the signal did not end the write
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << c.name;
    if (c.targetExists) {
      EXPECT_EQ(readFile("C:\\T\\TARGET"), old) << c.name;
      EXPECT_EQ(namesIn(host("C:\\T")), std::vector<std::string>{"TARGET"}) << c.name;
    } else {
      EXPECT_EQ(namesIn(host("C:\\T")), std::vector<std::string>{}) << c.name;
    }
  }
}

// A running child (the converter, the editor) is stopped and reaped by the same undo.
TEST_F(FileWriteTest, TheUndoStopsAndReapsARunningChild) {
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::pause();
    ::_exit(0);
  }
  noteRunningChild(child);
  EXPECT_TRUE(workPending());
  undoPendingWork();
  EXPECT_FALSE(workPending());
  EXPECT_EQ(::waitpid(child, nullptr, WNOHANG), -1);  // already reaped
  EXPECT_EQ(errno, ECHILD);
}

}  // namespace
