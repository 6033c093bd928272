// The file operations of HostFs: copying, renaming, creating folders,
// reading and writing whole files, and the open source file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "core/namespaces.h"
#include "platform/HostFs.h"

namespace mavrino::platform {

namespace {

// Reads errno, so it must run straight after the failing call: a close in between could replace
// the reason.
WriteResult failure() {
  return WriteResult{false, std::strerror(errno)};
}

// write may take only part of the bytes, so the loop carries on from where it stopped. On false,
// errno still holds the cause for failure(), and part of the text may already be in the file.
bool writeAll(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

// Opens without blocking, so that a FIFO with no reader named as a target
// fails at once instead of hanging the program; writes then block as usual.
int openForWriting(const std::string& path, int flags, mode_t mode) {
  int fd = ::open(path.c_str(), flags | O_NONBLOCK, mode);
  if (fd >= 0) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

// Owns the descriptor and closes it when destroyed. Copying is ruled out because two objects would
// then close the same descriptor.
class PosixInputFile : public InputFile {
 public:
  PosixInputFile(int fd, std::int64_t size, std::string path)
      : fd_(fd), size_(size), path_(std::move(path)) {}
  ~PosixInputFile() override { ::close(fd_); }
  PosixInputFile(const PosixInputFile&) = delete;
  PosixInputFile& operator=(const PosixInputFile&) = delete;

  // pread takes its position as an argument and leaves the descriptor's own offset alone, so reads
  // do not depend on earlier ones. The result may be less than n, is 0 at the end of the file and
  // -1 on an error, so a caller that needs all n bytes has to loop as readFile does.
  std::int64_t readAt(std::int64_t position, char* buffer, std::int64_t n) override {
    for (;;) {
      ssize_t got = ::pread(fd_, buffer, static_cast<std::size_t>(n), position);
      if (got < 0 && errno == EINTR) continue;
      return got;
    }
  }
  // The size found at opening; it does not follow a file that grows or shrinks later.
  std::int64_t size() const override { return size_; }
  const std::string& hostPath() const override { return path_; }

 private:
  int fd_;
  std::int64_t size_;
  std::string path_;
};

}  // namespace

// Returns 0 when copied, -2 when both names are the same file, and a positive errno when the
// source cannot be found, opened or used. -1 stands for a target that cannot be resolved or opened
// and for a failure during the copy, including a failed read.
int HostFs::copyFile(std::string_view sourceDos, std::string_view targetDos) const {
  auto source = hostPath(sourceDos);
  auto target = hostPath(targetDos);
  if (!source) return ENOENT;
  if (!target) return -1;
  struct stat sst {};
  struct stat tst {};
  if (::stat(source->c_str(), &sst) != 0) return errno;
  // Comparing device and inode also catches links and different spellings of one file. This must
  // come before the target is opened, because O_TRUNC would empty the source.
  if (::stat(target->c_str(), &tst) == 0 && sst.st_dev == tst.st_dev && sst.st_ino == tst.st_ino)
    return -2;
  if (!S_ISREG(sst.st_mode)) return EINVAL;
  int in = ::open(source->c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return errno;
  int out = ::open(target->c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out < 0) {
    ::close(in);
    return -1;
  }
  std::vector<char> buffer(1 << 20);
  bool ok = true;
  for (;;) {
    ssize_t n = ::read(in, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    if (!writeAll(out, std::string_view(buffer.data(), static_cast<std::size_t>(n)))) {
      ok = false;
      break;
    }
  }
  ::close(in);
  if (ok) {
    // Set after the last write, since writing would move the modification time again. The result
    // is not checked, so a target that cannot take the times still counts as copied.
    struct timespec times[2] = {sst.st_atim, sst.st_mtim};
    ::futimens(out, times);
  }
  // Some file systems report a failed write only at close, so this too decides whether the copy
  // succeeded.
  if (::close(out) != 0) ok = false;
  return ok ? 0 : -1;
}

bool HostFs::removeFile(std::string_view dosPath) const {
  auto host = hostPath(dosPath);
  // unlink removes a symbolic link itself and leaves the file it points to.
  return host && ::unlink(host->c_str()) == 0;
}

WriteResult HostFs::renameFile(std::string_view fromDos, std::string_view toDosPath) const {
  auto from = hostPath(fromDos);
  auto to = hostPath(toDosPath);
  if (!from || !to) return WriteResult{false, "no such drive"};
  struct stat fst {};
  struct stat tst {};
  // rename would silently replace an existing target, so the name is checked first; lstat also
  // finds a dangling link. One file under both names is let through, as when only the case of
  // letters changes on a file system that ignores case.
  if (::lstat(to->c_str(), &tst) == 0) {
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
    if (end < path.size() && path[end] != '/') continue;
    // Skips the root and the gaps between doubled slashes: "/a//b" makes "/a" and then "/a//b".
    if (path[end - 1] == '/') continue;
    std::string prefix = path.substr(0, end);
    // Folders already there give EEXIST, which is expected for the upper part of most paths.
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
  // Checking the open descriptor and not the name ensures that the file examined is the one that
  // will be read. Directories and devices are turned away here.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  // From here the returned object owns the descriptor.
  return std::make_unique<PosixInputFile>(fd, static_cast<std::int64_t>(st.st_size), *host);
}

std::optional<std::string> HostFs::readFile(std::string_view dosPath) const {
  auto file = openRead(dosPath);
  if (!file) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(file->size()), '\0');
  std::int64_t got = 0;
  while (got < file->size()) {
    std::int64_t n = file->readAt(got, bytes.data() + got, file->size() - got);
    if (n < 0) return std::nullopt;
    // The file became shorter after it was opened. What was read is kept, and the resize below
    // cuts off the unused zero bytes. A file that grew is read up to its size at opening.
    if (n == 0) break;
    got += n;
  }
  bytes.resize(static_cast<std::size_t>(got));
  return bytes;
}

WriteResult HostFs::appendFile(std::string_view dosPath, std::string_view bytes) const {
  auto host = hostPath(dosPath);
  if (!host) return WriteResult{false, "no such drive"};
  int fd = openForWriting(*host, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return failure();
  bool ok = writeAll(fd, bytes);
  WriteResult result = ok ? WriteResult{} : failure();
  // An error from close counts only if the writing went well, so that an earlier failure keeps its
  // own message.
  if (::close(fd) != 0 && result.ok) result = failure();
  return result;
}

// A size beyond the present end lengthens the file with zero bytes.
WriteResult HostFs::truncateFile(std::string_view dosPath, std::int64_t size) const {
  auto host = hostPath(dosPath);
  if (!host) return WriteResult{false, "no such drive"};
  if (::truncate(host->c_str(), static_cast<off_t>(size)) != 0) return failure();
  return {};
}

WriteResult HostFs::writeFile(std::string_view dosPath, std::string_view bytes,
                              bool privateFile) const {
  auto host = hostPath(dosPath);
  if (!host) return WriteResult{false, "no such drive"};
  int flags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC;
  // Makes the open fail when the last part of the path is a symbolic link, so a private text is
  // not written through it to another place.
  if (privateFile) flags |= O_NOFOLLOW;
  int fd = openForWriting(*host, flags, privateFile ? 0600 : 0644);
  if (fd < 0) return failure();
  // An existing file keeps its mode on open; a private text must not stay readable to others.
  bool ok = (!privateFile || ::fchmod(fd, 0600) == 0) && writeAll(fd, bytes);
  WriteResult result = ok ? WriteResult{} : failure();
  if (::close(fd) != 0 && result.ok) result = failure();
  return result;
}

bool HostFs::isSymbolicLink(std::string_view dosPath) const {
  auto host = hostPath(dosPath);
  struct stat st {};
  return host && ::lstat(host->c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Writes in place like writeFile, but refuses a symbolic link for every text and leaves the mode
// of an existing file alone.
WriteResult HostFs::saveFile(std::string_view dosPath, std::string_view bytes) const {
  auto host = hostPath(dosPath);
  if (!host) return WriteResult{false, "no such drive"};
  int fd = openForWriting(*host, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return failure();
  WriteResult result = writeAll(fd, bytes) ? WriteResult{} : failure();
  if (::close(fd) != 0 && result.ok) result = failure();
  return result;
}

// Writes the new text to a temporary file in the same folder and renames it over the old one, so a
// failure on that route leaves the old content whole. The two fallbacks to writeFile lack this
// protection, since they empty the file first.
WriteResult HostFs::replaceFile(std::string_view dosPath, std::string_view bytes) const {
  auto host = hostPath(dosPath);
  if (!host) return WriteResult{false, "no such drive"};
  struct stat st {};
  bool exists = ::lstat(host->c_str(), &st) == 0;
  // A rename would replace a link or device by a plain file, so these are written through instead.
  if (exists && !S_ISREG(st.st_mode)) return writeFile(dosPath, bytes);
  const std::string temporary = *host + ".mavrino-new";
  // Keeps the permission bits and drops the file type: 0100640 becomes 0640.
  mode_t mode = exists ? (st.st_mode & 07777) : 0644;
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, mode);
  // No room for a file beside it (a folder only the file itself may be
  // written in): the file is written in place, as it can be.
  if (fd < 0 && exists) return writeFile(dosPath, bytes);
  if (fd < 0) return failure();
  // The umask applies to new files only; a replaced file keeps its mode.
  if (exists) ::fchmod(fd, mode);
  // The data must reach the disk before the rename; otherwise a crash could leave the name
  // pointing to an incomplete file.
  WriteResult result = writeAll(fd, bytes) && ::fsync(fd) == 0 ? WriteResult{} : failure();
  if (::close(fd) != 0 && result.ok) result = failure();
  if (result.ok && ::rename(temporary.c_str(), host->c_str()) != 0) result = failure();
  if (!result.ok) ::unlink(temporary.c_str());
  return result;
}

}  // namespace mavrino::platform
