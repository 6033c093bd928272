// The file operations of HostFs: copying, renaming, creating folders,
// reading and writing whole files, and the open source file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "core/ReadBlock.h"
#include "core/namespaces.h"
#include "platform/HostFs.h"

namespace mavrino::platform {

namespace {

// Carries out whole-file operations on DOS paths, each of which first asks hostPath for the host
// name and fails when there is none. Writing is left to FileWrite: copyFile feeds it blocks and
// commits at the end. Reading goes through openRead, whose PosixInputFile reads by position, and
// readFile is built on it. System errors become text through errno, so that text must be made
// before another call changes it.
WriteResult failure() {
  return WriteResult{false, std::strerror(errno)};
}

// Owns the descriptor and closes it, hence no copying. Reads carry their own position, so they do
// not disturb one another through a shared file offset.
class PosixInputFile : public InputFile {
 public:
  PosixInputFile(int fd, std::int64_t size, std::string path)
      : fd_(fd), size_(size), path_(std::move(path)) {}
  ~PosixInputFile() override { ::close(fd_); }
  PosixInputFile(const PosixInputFile&) = delete;
  PosixInputFile& operator=(const PosixInputFile&) = delete;

  // May return fewer bytes than asked, 0 at the end of the file and a negative number on error, so
  // callers loop.
  std::int64_t readAt(std::int64_t position, char* buffer, std::int64_t n) override {
    for (;;) {
      ssize_t got = ::pread(fd_, buffer, static_cast<std::size_t>(n), position);
      if (got < 0 && errno == EINTR) continue;
      return got;
    }
  }
  // The size at opening, which stays fixed while the file grows or shrinks; currentSize asks the
  // system again and falls back to this one.
  std::int64_t size() const override { return size_; }
  std::int64_t currentSize() const override {
    struct stat st {};
    return ::fstat(fd_, &st) == 0 ? static_cast<std::int64_t>(st.st_size) : size_;
  }
  const std::string& hostPath() const override { return path_; }

 private:
  int fd_;
  std::int64_t size_;
  std::string path_;
};

}  // namespace

WriteResult HostFs::copyFile(std::string_view sourceDos, std::string_view targetDos) const {
  auto source = hostPath(sourceDos);
  auto target = hostPath(targetDos);
  if (!source || !target) return WriteResult{false, "no such drive"};
  struct stat sst {};
  struct stat tst {};
  if (::stat(source->c_str(), &sst) != 0) return failure();
  // Device and inode together identify a file, so a link to the source is recognised under another
  // name before anything is written.
  if (::stat(target->c_str(), &tst) == 0 && sst.st_dev == tst.st_dev && sst.st_ino == tst.st_ino)
    return WriteResult{false, "it is the file itself"};
  if (!S_ISREG(sst.st_mode)) return WriteResult{false, "the source is not a plain file"};
  // The source is opened before the target, so an unreadable one leaves no temporary file behind.
  int in = ::open(source->c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return failure();
  FileWrite out =
      replaceWith(targetDos, WriteRules::userFile(), static_cast<std::int64_t>(sst.st_size));
  ReadBlock buffer(std::size_t{1} << 20);
  WriteResult readFailure;
  // A failed add shows in the status and ends the loop; commit then returns that reason.
  while (out.status().ok) {
    ssize_t n = ::read(in, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) readFailure = WriteResult{false, "cannot read the source: " + failure().error};
    if (n <= 0) break;
    out.add(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
  }
  ::close(in);
  // Returning without commit abandons the write, so a half-read source is not published as a
  // finished copy.
  if (!readFailure) return readFailure;
  out.keepTimes(sst.st_atim, sst.st_mtim);
  return out.commit();
}

bool HostFs::removeFile(std::string_view dosPath) const {
  auto host = hostPath(dosPath);
  // unlink takes away a symbolic link itself, not the file it leads to.
  return host && ::unlink(host->c_str()) == 0;
}

WriteResult HostFs::renameFile(std::string_view fromDos, std::string_view toDosPath) const {
  auto from = hostPath(fromDos);
  auto to = hostPath(toDosPath);
  if (!from || !to) return WriteResult{false, "no such drive"};
  struct stat fst {};
  struct stat tst {};
  // lstat also sees a dangling link, so that name counts as taken.
  if (::lstat(to->c_str(), &tst) == 0) {
    // On a file system that ignores letter case, renaming "Readme" to "README" finds the file
    // itself under the new name, and this lets it through.
    bool same =
        ::lstat(from->c_str(), &fst) == 0 && fst.st_ino == tst.st_ino && fst.st_dev == tst.st_dev;
    if (!same) return WriteResult{false, "a file of that name exists"};
  }
  if (::rename(from->c_str(), to->c_str()) != 0) return failure();
  return {};
}

WriteResult HostFs::makeDirectories(std::string_view dosDir) const {
  auto host = hostPath(dosDir);
  if (!host) return WriteResult{false, "no such drive"};
  const std::string& path = *host;
  // Every prefix that ends before a "/" (and the whole path) in turn.
  for (std::size_t end = 1; end <= path.size(); ++end) {
    // For "/a/b" the ends that pass are 2 and 4, making "/a" and then "/a/b", parents first.
    if (end < path.size() && path[end] != '/') continue;
    // Skips the empty part after a doubled or trailing slash, as in "/a/".
    if (path[end - 1] == '/') continue;
    std::string prefix = path.substr(0, end);
    // A level that exists already is passed over. Levels made before a failure stay.
    if (::mkdir(prefix.c_str(), 0755) != 0 && errno != EEXIST) return failure();
  }
  return {};
}

std::unique_ptr<InputFile> HostFs::openRead(std::string_view dosPath) const {
  auto host = hostPath(dosPath);
  if (!host) return nullptr;
  // O_NONBLOCK so that a FIFO named as a source can never hang the program.
  int fd = ::open(host->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return nullptr;
  struct stat st {};
  // Folders, pipes and devices are refused, since positions and a size have meaning only for a
  // plain file.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return std::make_unique<PosixInputFile>(fd, static_cast<std::int64_t>(st.st_size), *host);
}

std::optional<std::string> HostFs::readFile(std::string_view dosPath) const {
  auto file = openRead(dosPath);
  if (!file) return std::nullopt;
  // The buffer has the size seen at opening, so bytes appended later are not read.
  std::string bytes(static_cast<std::size_t>(file->size()), '\0');
  std::int64_t got = 0;
  while (got < file->size()) {
    std::int64_t n = file->readAt(got, bytes.data() + got, file->size() - got);
    if (n < 0) return std::nullopt;
    // The file has shrunk since it was opened: if 6 of 10 bytes are left, the result is cut to 6
    // below.
    if (n == 0) break;
    got += n;
  }
  bytes.resize(static_cast<std::size_t>(got));
  return bytes;
}

bool HostFs::isSymbolicLink(std::string_view dosPath) const {
  auto host = hostPath(dosPath);
  struct stat st {};
  // lstat looks at the link and not through it, so a dangling link counts too; an unknown drive or
  // missing file gives false.
  return host && ::lstat(host->c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

}  // namespace mavrino::platform
