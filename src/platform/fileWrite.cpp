// Whole-or-absent writes of users' files (FileWrite) and the HostFs calls
// that start them.
#include "platform/FileWrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <random>
#include <utility>

#include "core/namespaces.h"
#include "platform/HostFs.h"
#include "platform/fileCalls.h"
#include "platform/pendingWork.h"

namespace mavrino::platform {

namespace {

// Writes a user's file so that new content normally appears under its name only once it is whole.
// HostFs checks the target and hands back a FileWrite with an open descriptor and a mode; the
// caller adds bytes, then commits, which syncs, closes and, for a temporary file, gives it the
// target's name. A write dropped without commit is abandoned by the destructor, which removes the
// temporary file or cuts an append back. The first failure stays in the status and stops later
// steps, so a caller may look at the result of commit alone.
int systemOpen(const char* path, int flags, mode_t mode) {
  return ::open(path, flags, mode);
}

}  // namespace

FileCalls systemFileCalls() {
  // The system's open takes its mode as a variadic argument, which does not match the pointer
  // type, so it goes in through systemOpen.
  return FileCalls{systemOpen, ::write, ::fsync, ::rename, ::link, ::posix_fallocate};
}

// The table is built at the first call and returned by reference, so assigning to a member changes
// what later writes call.
FileCalls& fileCalls() {
  static FileCalls calls = systemFileCalls();
  return calls;
}

namespace {

std::string reason(int err) {
  return std::strerror(err);
}

// A write may take fewer bytes than asked, so this goes on from where it stopped: of 10 bytes with
// 4 taken, the next call gets the last 6. On false, errno holds the reason. Empty input succeeds
// without a call.
bool writeAll(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = fileCalls().write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    // No progress and no error would loop for ever, so it is reported as a full disk.
    if (n == 0) {
      errno = ENOSPC;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

// "/a/b" gives "/a", "/b" gives "/" and a bare "b" gives ".", so the result can always stand
// before another "/".
std::string directoryOf(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseOf(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The mask can be read only by setting it, so it is set and put back at once. With a mask of 027 a
// new file gets 0640.
mode_t newFileMode() {
  mode_t mask = ::umask(022);
  ::umask(mask);
  return 0644 & ~mask;
}

// A fresh file beside the target, hidden from the listing, made by this
// call alone (never an existing file, never through a link).
int openTemporary(const std::string& target, std::string& path) {
  static std::mt19937_64 random{std::random_device{}()};
  // The same directory means the same file system, which the later rename or link needs. For
  // "/d/a.txt" the name looks like "/d/.a.txt.0012ab34.mavrino-new".
  const std::string stem = directoryOf(target) + "/." + baseOf(target) + ".";
  for (int attempt = 0; attempt < 100; ++attempt) {
    char tag[17];
    std::snprintf(tag, sizeof tag, "%08llx", static_cast<unsigned long long>(random() >> 32));
    path = stem + tag + ".mavrino-new";
    int fd =
        fileCalls().open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    // Only a name already taken is worth another try. Any other error goes back with errno intact,
    // since replaceWith decides by it whether to write in place.
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// The file a symbolic link leads to, followed to its end; a dangling link
// leads to the name it holds.
std::optional<std::string> linkTarget(const std::string& link) {
  if (char* real = ::realpath(link.c_str(), nullptr)) {
    std::string out = real;
    std::free(real);
    return out;
  }
  char buffer[PATH_MAX];
  ssize_t n = ::readlink(link.c_str(), buffer, sizeof buffer - 1);
  // readlink adds no terminating zero, so the string is built from the length. A relative name
  // counts from the link's own directory: "/d/link" holding "b" leads to "/d/b".
  if (n <= 0) return std::nullopt;
  std::string held(buffer, static_cast<std::size_t>(n));
  return held[0] == '/' ? held : directoryOf(link) + "/" + held;
}

}  // namespace

FileWrite::FileWrite(WriteResult failed) : status_(std::move(failed)) {}

FileWrite::FileWrite(FileWrite&& other) noexcept {
  *this = std::move(other);
}

// The write this object held is abandoned first. The source is left Done and without a descriptor,
// so its destructor neither closes the file nor removes the temporary one now owned here.
FileWrite& FileWrite::operator=(FileWrite&& other) noexcept {
  if (this == &other) return *this;
  abandon();
  mode_ = std::exchange(other.mode_, Mode::Done);
  status_ = std::move(other.status_);
  fd_ = std::exchange(other.fd_, -1);
  target_ = std::move(other.target_);
  written_ = std::move(other.written_);
  fileMode_ = other.fileMode_;
  oldSize_ = other.oldSize_;
  reserved_ = other.reserved_;
  inPlaceAt_ = other.inPlaceAt_;
  held_ = std::move(other.held_);
  cutBack_ = other.cutBack_;
  anyBytes_ = other.anyBytes_;
  timesKept_ = other.timesKept_;
  times_[0] = other.times_[0];
  times_[1] = other.times_[1];
  return *this;
}

FileWrite::~FileWrite() {
  abandon();
}

// Reads errno, so it must come before any other call that could change it.
void FileWrite::fail() {
  fail(reason(errno));
}

// The first failure wins; later ones are often only its consequences.
void FileWrite::fail(std::string why) {
  if (status_.ok) status_ = WriteResult{false, std::move(why)};
}

// Keeps its own position in inPlaceAt_, which moves with each partial write and at the end tells
// commit where to cut the file.
bool FileWrite::writeInPlace(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::pwrite(fd_, bytes.data(), bytes.size(), inPlaceAt_);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    inPlaceAt_ += n;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool FileWrite::add(std::string_view bytes) {
  if (!status_.ok || mode_ == Mode::Done) return false;
  bool ok = true;
  // Without reserved room the bytes wait in memory, as the final size is unknown and the old
  // content must stay untouched until commit.
  if (mode_ == Mode::InPlace && reserved_ < 0)
    held_ += bytes;
  else if (mode_ == Mode::InPlace)
    ok = writeInPlace(bytes);
  else
    ok = writeAll(fd_, bytes);
  anyBytes_ = anyBytes_ || !bytes.empty();
  if (!ok) fail();
  return ok;
}

// Asks by path, so bytes still held in memory are not counted, and a file written in place counts
// with its old content. It is 0 when the file cannot be examined, as after a rename has taken the
// temporary name away.
std::int64_t FileWrite::writtenSize() const {
  struct stat st {};
  return ::stat(written_.c_str(), &st) == 0 ? static_cast<std::int64_t>(st.st_size) : 0;
}

// Only remembers the times; commit sets them after the last byte, because writing would change
// them again.
void FileWrite::keepTimes(const timespec& accessed, const timespec& modified) {
  timesKept_ = true;
  times_[0] = accessed;
  times_[1] = modified;
}

WriteResult FileWrite::commit() {
  // Appending nothing to no file makes no file.
  if (mode_ == Mode::Done || !status_.ok || (mode_ == Mode::NewFile && !anyBytes_)) {
    abandon();
    return status_;
  }
  if (mode_ == Mode::InPlace && reserved_ < 0) {
    // The room is reserved first, so a full disk is found before the old bytes are touched.
    auto size = static_cast<off_t>(held_.size());
    // Only the growth is reserved: 150 held bytes over a file of 100 reserve 50 from offset 100. A
    // shorter or equal content needs none.
    int err = size > oldSize_ ? fileCalls().reserve(fd_, oldSize_, size - oldSize_) : 0;
    if (err != 0) {
      errno = err;
      fail();
    } else {
      reserved_ = size;
      if (!writeInPlace(held_)) fail();
    }
    held_.clear();
  }
  // New content shorter than the old would leave the old tail behind: 60 bytes over 100 are cut to
  // 60.
  if (status_.ok && mode_ == Mode::InPlace && ::ftruncate(fd_, inPlaceAt_) != 0) fail();
  // The bytes reach the disk before the name changes hands, so a crash cannot leave the name on
  // unwritten content. EINVAL comes from kinds that cannot be synced, such as a pipe, and is no
  // failure.
  if (status_.ok && fileCalls().fsync(fd_) != 0 && errno != EINVAL) fail();
  bool beside = mode_ == Mode::Temporary || mode_ == Mode::NewFile;
  // The temporary file was made 0600 and gets its final mode only when whole; fchmod also is not
  // narrowed by the umask.
  if (status_.ok && beside && ::fchmod(fd_, fileMode_) != 0) fail();
  if (status_.ok && timesKept_) ::futimens(fd_, times_);
  if (!status_.ok) {
    abandon();
    return status_;
  }
  // The descriptor is given up before closing, so that abandon cannot close the same number twice.
  int fd = std::exchange(fd_, -1);
  if (::close(fd) != 0) fail();
  if (status_.ok && mode_ == Mode::Temporary &&
      fileCalls().rename(written_.c_str(), target_.c_str()) != 0)
    fail();
  // A new file appears only if nobody made one of that name meanwhile.
  if (status_.ok && mode_ == Mode::NewFile) {
    // Unlike rename, link fails when the target exists. On success the file has two names, and the
    // temporary one is dropped.
    if (fileCalls().link(written_.c_str(), target_.c_str()) != 0)
      fail(errno == EEXIST ? "a file of that name appeared" : reason(errno));
    else
      ::unlink(written_.c_str());
  }
  if (!status_.ok) {
    abandon();
    return status_;
  }
  forgetPendingWrite();
  mode_ = Mode::Done;
  return status_;
}

// Ends the write without publishing it and may be called repeatedly, since Done returns at once.
// The status is kept, so commit can still return the reason.
void FileWrite::abandon() {
  if (mode_ == Mode::Done) return;
  if (mode_ == Mode::Append && cutBack_ && ::ftruncate(fd_, oldSize_) == 0) ::fsync(fd_);
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (mode_ == Mode::Temporary || mode_ == Mode::NewFile) ::unlink(written_.c_str());
  forgetPendingWrite();
  mode_ = Mode::Done;
  held_.clear();
}

FileWrite HostFs::replaceWith(std::string_view dosPath, WriteRules rules,
                              std::int64_t sizeHint) const {
  auto host = hostPath(dosPath);
  if (!host) return FileWrite(WriteResult{false, "no such drive"});
  std::string target = *host;
  struct stat st {};
  bool exists = ::lstat(target.c_str(), &st) == 0;
  if (exists && S_ISLNK(st.st_mode)) {
    auto real = rules.throughLink ? linkTarget(target) : std::nullopt;
    if (!real) return FileWrite(WriteResult{false, std::string(refusedLink)});
    target = *real;
    // The name a dangling link holds may itself be a link, and that one is refused rather than
    // followed.
    exists = ::lstat(target.c_str(), &st) == 0;
    if (exists && S_ISLNK(st.st_mode))
      return FileWrite(WriteResult{false, std::string(refusedLink)});
  }
  if (exists && !S_ISREG(st.st_mode))
    return FileWrite(WriteResult{false, std::string(refusedKind)});
  if (exists && rules.ownFileOnly && st.st_uid != ::geteuid())
    return FileWrite(WriteResult{false, std::string(refusedOwner)});
  FileWrite w;
  w.target_ = target;
  // A replaced file passes its permission bits on to the new one, unless the rules ask for a
  // private file.
  w.fileMode_ = rules.privateFile ? 0600 : exists ? (st.st_mode & 07777) : newFileMode();
  w.fd_ = openTemporary(target, w.written_);
  if (w.fd_ >= 0) {
    w.mode_ = FileWrite::Mode::Temporary;
    notePendingTemporary(w.written_);
    return w;
  }
  // Kept because the attempt in place may overwrite errno; if that fails too, the first reason is
  // reported.
  const int err = errno;
  // A writable file in a folder the user cannot write: written in place,
  // its room reserved before the old bytes are touched.
  if (exists && !rules.privateFile && (err == EACCES || err == EPERM)) {
    w.fd_ = fileCalls().open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0);
    if (w.fd_ >= 0) {
      w.mode_ = FileWrite::Mode::InPlace;
      w.oldSize_ = st.st_size;
      w.written_ = target;
      if (sizeHint >= 0) {
        int e = sizeHint > st.st_size
                    ? fileCalls().reserve(w.fd_, st.st_size, sizeHint - st.st_size)
                    : 0;
        if (e != 0) {
          errno = e;
          w.fail();
        } else {
          // Zero or more means add may write straight to the file; a negative value makes it
          // collect the bytes.
          w.reserved_ = sizeHint;
        }
      }
      return w;
    }
  }
  return FileWrite(WriteResult{false, reason(err)});
}

FileWrite HostFs::appendTo(std::string_view dosPath, WriteRules rules) const {
  auto host = hostPath(dosPath);
  if (!host) return FileWrite(WriteResult{false, "no such drive"});
  struct stat st {};
  if (::lstat(host->c_str(), &st) != 0 && errno == ENOENT) {
    // Appending to no file makes the file whole, as a new one.
    FileWrite w = replaceWith(dosPath, rules);
    // From here commit links instead of renaming, so a file made by someone else meanwhile is not
    // replaced.
    if (w.mode_ == FileWrite::Mode::Temporary) w.mode_ = FileWrite::Mode::NewFile;
    if (w.mode_ == FileWrite::Mode::InPlace) w.abandon();
    return w;
  }
  int flags = O_WRONLY | O_APPEND | O_CLOEXEC | O_NONBLOCK | (rules.throughLink ? 0 : O_NOFOLLOW);
  FileWrite w;
  w.fd_ = fileCalls().open(host->c_str(), flags, 0);
  if (w.fd_ < 0)
    return FileWrite(WriteResult{false, errno == ELOOP ? std::string(refusedLink) : reason(errno)});
  // Opened without blocking, so that a FIFO with no reader fails at once;
  // writes then block as usual.
  ::fcntl(w.fd_, F_SETFL, ::fcntl(w.fd_, F_GETFL) & ~O_NONBLOCK);
  w.mode_ = FileWrite::Mode::Append;
  w.target_ = *host;
  w.written_ = *host;
  // The checks ask the open descriptor, not the path, so they concern the very file that will be
  // written.
  if (::fstat(w.fd_, &st) != 0) {
    w.fail();
  } else if (!S_ISREG(st.st_mode) && !rules.anyKind) {
    w.fail(std::string(refusedKind));
  } else if (rules.ownFileOnly && st.st_uid != ::geteuid()) {
    w.fail(std::string(refusedOwner));
  } else if (S_ISREG(st.st_mode)) {
    // Only a plain file can be cut back to its old size; what went into a pipe or device is gone.
    w.cutBack_ = true;
    w.oldSize_ = st.st_size;
    notePendingAppend(w.fd_, w.oldSize_);
  }
  if (!w.status_.ok) w.abandon();
  return w;
}

WriteResult HostFs::replaceFile(std::string_view dosPath, std::string_view bytes,
                                WriteRules rules) const {
  // The exact size is known, so a write in place can reserve its room at once and skip the copy in
  // memory.
  FileWrite w = replaceWith(dosPath, rules, static_cast<std::int64_t>(bytes.size()));
  w.add(bytes);
  return w.commit();
}

WriteResult HostFs::appendFile(std::string_view dosPath, std::string_view bytes,
                               WriteRules rules) const {
  FileWrite w = appendTo(dosPath, rules);
  w.add(bytes);
  return w.commit();
}

// Goes through the real opening and its checks; the unused write is abandoned on return.
WriteResult HostFs::canAppend(std::string_view dosPath, WriteRules rules) const {
  return appendTo(dosPath, rules).status();
}

}  // namespace mavrino::platform
