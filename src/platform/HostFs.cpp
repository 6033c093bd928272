#include "platform/HostFs.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <vector>

#include "core/text.h"

namespace {

std::vector<std::string> splitOn(std::string_view s, char sep) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= s.size(); ++i) {
    if (i == s.size() || s[i] == sep) {
      parts.emplace_back(s.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

// Drops empty and "." components and resolves ".." without leaving the top.
std::vector<std::string> normalise(const std::vector<std::string>& parts) {
  std::vector<std::string> out;
  for (const auto& p : parts) {
    if (p.empty() || p == ".") continue;
    if (p == "..") {
      if (!out.empty()) out.pop_back();
      continue;
    }
    out.push_back(p);
  }
  return out;
}

std::string joinHost(const std::string& dir, const std::string& name) {
  if (dir.empty() || dir.back() != '/') return dir + "/" + name;
  return dir + name;
}

// The one entry of dir whose name matches ignoring ASCII case.
std::optional<std::string> caselessMatch(const std::string& dir, const std::string& name) {
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return std::nullopt;
  std::optional<std::string> found;
  int matches = 0;
  while (dirent* e = readdir(d)) {
    if (equalsIgnoreCase(e->d_name, name)) {
      found = e->d_name;
      ++matches;
    }
  }
  closedir(d);
  if (matches != 1) return std::nullopt;
  return found;
}

WriteResult failure() { return WriteResult{false, std::strerror(errno)}; }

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

class PosixInputFile : public InputFile {
 public:
  PosixInputFile(int fd, std::int64_t size, std::string path)
      : fd_(fd), size_(size), path_(std::move(path)) {}
  ~PosixInputFile() override { ::close(fd_); }
  PosixInputFile(const PosixInputFile&) = delete;
  PosixInputFile& operator=(const PosixInputFile&) = delete;

  std::int64_t readAt(std::int64_t position, char* buffer, std::int64_t n) override {
    for (;;) {
      ssize_t got = ::pread(fd_, buffer, static_cast<std::size_t>(n), position);
      if (got < 0 && errno == EINTR) continue;
      return got;
    }
  }
  std::int64_t size() const override { return size_; }
  const std::string& hostPath() const override { return path_; }

 private:
  int fd_;
  std::int64_t size_;
  std::string path_;
};

}  // namespace

HostFs::HostFs(std::map<char, std::string> drives, std::string hostCwd)
    : drives_(std::move(drives)), cwd_(std::move(hostCwd)) {
  for (auto& [letter, root] : drives_) {
    while (root.size() > 1 && root.back() == '/') root.pop_back();
  }
}

std::map<char, std::string> HostFs::parseDrives(std::string_view spec) {
  std::map<char, std::string> drives;
  for (const auto& item : splitOn(spec, ',')) {
    std::string t = trimBlanks(item);
    if (t.size() < 3 || t[1] != '=') continue;
    char letter = toUpperAscii(t.substr(0, 1))[0];
    if (letter < 'A' || letter > 'Z') continue;
    drives[letter] = t.substr(2);
  }
  return drives;
}

HostFs HostFs::fromEnvironment(const Env& env) {
  std::map<char, std::string> drives{{'C', "/"}};
  if (auto it = env.find("MAVRINO_DRIVES"); it != env.end()) {
    for (auto& [letter, root] : parseDrives(it->second)) drives[letter] = root;
  }
  std::string cwd = "/";
  if (char* p = ::getcwd(nullptr, 0)) {
    cwd = p;
    std::free(p);
  }
  return HostFs(drives, cwd);
}

bool HostFs::hasDrive(char letter) const {
  return drives_.count(toUpperAscii(std::string(1, letter))[0]) != 0;
}

char HostFs::currentDrive() const {
  char best = 'C';
  std::size_t bestLength = 0;
  for (const auto& [letter, root] : drives_) {
    bool prefix = root == "/" || cwd_ == root ||
                  (cwd_.compare(0, root.size(), root) == 0 && cwd_.size() > root.size() &&
                   cwd_[root.size()] == '/');
    if (prefix && root.size() >= bestLength) {
      best = letter;
      bestLength = root.size();
    }
  }
  return best;
}

std::string HostFs::currentDirectory() const {
  auto dos = toDos(cwd_);
  if (!dos || dos->size() <= 3) return "";
  return dos->substr(3);
}

bool HostFs::changeDirectory(std::string_view dosPath) {
  auto host = hostPath(dosPath);
  if (!host || kind(dosPath) != FileKind::Directory) return false;
  cwd_ = *host;
  return true;
}

std::optional<std::string> HostFs::absoluteDos(std::string_view dosPath) const {
  char drive = currentDrive();
  std::string rest(dosPath);
  if (dosPath.size() >= 2 && dosPath[1] == ':') {
    drive = toUpperAscii(dosPath.substr(0, 1))[0];
    rest = dosPath.substr(2);
  } else if (dosPath.find(':') != std::string_view::npos) {
    return std::nullopt;
  }
  if (!drives_.count(drive)) return std::nullopt;
  if (rest.empty() || rest[0] != '\\') {
    std::string base = drive == currentDrive() ? currentDirectory() : "";
    rest = "\\" + base + "\\" + rest;
  }
  std::string out(1, drive);
  out += ":";
  for (const auto& p : normalise(splitOn(rest, '\\'))) out += "\\" + p;
  if (out.size() == 2) out += "\\";
  return out;
}

std::optional<std::string> HostFs::hostPath(std::string_view dosPath) const {
  auto abs = absoluteDos(dosPath);
  if (!abs) return std::nullopt;
  std::string path = drives_.at((*abs)[0]);
  bool exists = true;
  for (const auto& part : normalise(splitOn(abs->substr(2), '\\'))) {
    std::string exact = joinHost(path, part);
    struct stat st {};
    if (!exists || ::lstat(exact.c_str(), &st) == 0) {
      path = exact;
      continue;
    }
    if (auto match = caselessMatch(path, part)) {
      path = joinHost(path, *match);
    } else {
      path = exact;
      exists = false;
    }
  }
  return path;
}

std::optional<std::string> HostFs::toDos(std::string_view host) const {
  if (host.empty() || host[0] != '/') return std::nullopt;
  std::string path = "/";
  auto parts = normalise(splitOn(host, '/'));
  for (const auto& p : parts) path = joinHost(path, p);
  char best = 0;
  std::size_t bestLength = 0;
  for (const auto& [letter, root] : drives_) {
    bool prefix = root == "/" || path == root ||
                  (path.compare(0, root.size(), root) == 0 && path.size() > root.size() &&
                   path[root.size()] == '/');
    if (prefix && (best == 0 || root.size() > bestLength)) {
      best = letter;
      bestLength = root.size();
    }
  }
  if (best == 0) return std::nullopt;
  std::string rest = bestLength <= 1 ? path : path.substr(bestLength);
  std::string out(1, best);
  out += ":";
  for (char c : rest) out += c == '/' ? '\\' : c;
  if (out.size() == 2) out += "\\";
  return out;
}

std::string HostFs::fromUserInput(std::string_view typed) const {
  if (typed.find('/') == std::string_view::npos) return std::string(typed);
  if (typed[0] == '/') {
    bool trailing = typed.size() > 1 && typed.back() == '/';
    if (auto dos = toDos(typed)) {
      if (trailing && dos->back() != '\\') *dos += '\\';
      return *dos;
    }
  }
  std::string out(typed);
  for (char& c : out)
    if (c == '/') c = '\\';
  return out;
}

FileKind HostFs::kind(std::string_view dosPath) const {
  auto host = hostPath(dosPath);
  struct stat st {};
  if (!host || ::stat(host->c_str(), &st) != 0) return FileKind::Missing;
  if (S_ISREG(st.st_mode)) return FileKind::Regular;
  if (S_ISDIR(st.st_mode)) return FileKind::Directory;
  return FileKind::Other;
}

bool HostFs::fileExists(std::string_view dosPath) const {
  if (kind(dosPath) != FileKind::Regular) return false;
  return ::access(hostPath(dosPath)->c_str(), R_OK) == 0;
}

bool HostFs::directoryExists(std::string_view dosPath) const {
  return kind(dosPath) == FileKind::Directory;
}

std::optional<std::int64_t> HostFs::fileSize(std::string_view dosPath) const {
  auto host = hostPath(dosPath);
  struct stat st {};
  if (!host || ::stat(host->c_str(), &st) != 0) return std::nullopt;
  return static_cast<std::int64_t>(st.st_size);
}

std::optional<FileDate> HostFs::fileDate(std::string_view dosPath) const {
  auto host = hostPath(dosPath);
  struct stat st {};
  if (!host || ::stat(host->c_str(), &st) != 0) return std::nullopt;
  std::tm tm {};
  time_t t = st.st_mtime;
  ::localtime_r(&t, &tm);
  return FileDate{tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900};
}

std::int64_t HostFs::freeSpace(char drive) const {
  auto it = drives_.find(toUpperAscii(std::string(1, drive))[0]);
  if (it == drives_.end()) return -1;
  struct statvfs vfs {};
  if (::statvfs(it->second.c_str(), &vfs) != 0) return -1;
  return static_cast<std::int64_t>(vfs.f_bavail) * static_cast<std::int64_t>(vfs.f_frsize);
}

std::optional<std::vector<DirEntry>> HostFs::listDirectory(std::string_view dosDir) const {
  auto host = hostPath(dosDir);
  if (!host) return std::nullopt;
  DIR* d = opendir(host->c_str());
  if (d == nullptr) return std::nullopt;
  auto abs = absoluteDos(dosDir);
  bool atRoot = abs && abs->size() == 3;
  int dfd = dirfd(d);
  std::vector<DirEntry> entries;
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    bool dots = name == "." || name == "..";
    if (dots && atRoot) continue;
    if (!dots && name[0] == '.') continue;
    struct stat st {};
    if (::fstatat(dfd, name.c_str(), &st, 0) != 0) continue;  // dangling or looping link
    bool isDir = S_ISDIR(st.st_mode);
    if (!isDir && !S_ISREG(st.st_mode)) continue;
    entries.push_back(DirEntry{name, isDir, static_cast<std::int64_t>(st.st_size),
                               static_cast<std::int64_t>(st.st_mtime)});
  }
  closedir(d);
  return entries;
}

int HostFs::copyFile(std::string_view sourceDos, std::string_view targetDos) const {
  auto source = hostPath(sourceDos);
  auto target = hostPath(targetDos);
  if (!source) return ENOENT;
  if (!target) return -1;
  struct stat sst {};
  struct stat tst {};
  if (::stat(source->c_str(), &sst) != 0) return errno;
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
    struct timespec times[2] = {sst.st_atim, sst.st_mtim};
    ::futimens(out, times);
  }
  if (::close(out) != 0) ok = false;
  return ok ? 0 : -1;
}

bool HostFs::removeFile(std::string_view dosPath) const {
  auto host = hostPath(dosPath);
  return host && ::unlink(host->c_str()) == 0;
}

WriteResult HostFs::renameFile(std::string_view fromDos, std::string_view toDosPath) const {
  auto from = hostPath(fromDos);
  auto to = hostPath(toDosPath);
  if (!from || !to) return WriteResult{false, "no such drive"};
  struct stat fst {};
  struct stat tst {};
  if (::lstat(to->c_str(), &tst) == 0) {
    bool same = ::lstat(from->c_str(), &fst) == 0 && fst.st_ino == tst.st_ino &&
                fst.st_dev == tst.st_dev;
    if (!same) return WriteResult{false, "a file of that name exists"};
  }
  if (::rename(from->c_str(), to->c_str()) != 0) return failure();
  return {};
}

WriteResult HostFs::makeDirectories(std::string_view dosDir) const {
  auto host = hostPath(dosDir);
  if (!host) return WriteResult{false, "no such drive"};
  std::string path;
  for (const auto& part : splitOn(*host, '/')) {
    if (part.empty()) {
      if (path.empty()) path = "/";
      continue;
    }
    path = joinHost(path, part);
    if (::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) return failure();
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
  std::string bytes(static_cast<std::size_t>(file->size()), '\0');
  std::int64_t got = 0;
  while (got < file->size()) {
    std::int64_t n = file->readAt(got, bytes.data() + got, file->size() - got);
    if (n < 0) return std::nullopt;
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
  if (::close(fd) != 0 && result.ok) result = failure();
  return result;
}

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
  if (privateFile) flags |= O_NOFOLLOW;
  int fd = openForWriting(*host, flags, privateFile ? 0600 : 0644);
  if (fd < 0) return failure();
  bool ok = writeAll(fd, bytes);
  WriteResult result = ok ? WriteResult{} : failure();
  if (::close(fd) != 0 && result.ok) result = failure();
  return result;
}
