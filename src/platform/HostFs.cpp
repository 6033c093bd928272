/*
 * Translates backslash paths with drive letters into host paths and answers questions about the
 * files behind them. A path given in DOS form is first made absolute against the drive table and
 * the current directory, then walked down the host tree component by component, and the result
 * goes to the system call. The reverse translation works on the text alone and picks the drive
 * whose root is the longest prefix. Both directions rest on `drives_` and `cwd_`, which hold host
 * paths, so the current drive and directory are derived anew at each call.
 */
#include "platform/HostFs.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <ctime>
#include <vector>

#include "core/ReadBlock.h"
#include "core/namespaces.h"
#include "core/text.h"

namespace mavrino::platform {

namespace {

// Empty parts are kept: "\a\b" gives "", "a" and "b", and an empty string gives one empty part.
// The loop runs one step past the end so that the last part is closed as well.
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

std::string joinHost(const std::string& dir, const std::string& name) {
  std::string path = dir;
  if (path.empty() || path.back() != '/') path += '/';
  path += name;
  return path;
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
  // Two entries differing only in case, such as "Readme" and "README", make the name ambiguous, so
  // neither is chosen.
  if (matches != 1) return std::nullopt;
  return found;
}

}  // namespace

HostFs::HostFs(std::map<char, std::string> drives, std::string hostCwd)
    : drives_(std::move(drives)), cwd_(std::move(hostCwd)) {
  // The prefix tests below look for the "/" right behind the root, at index `root.size()`, so a
  // root must not end in one. "/" itself stays and is tested separately.
  for (auto& [letter, root] : drives_) {
    while (root.size() > 1 && root.back() == '/') root.pop_back();
  }
}

std::map<char, std::string> HostFs::parseDrives(std::string_view spec) {
  std::map<char, std::string> drives;
  for (const auto& item : splitOn(spec, ',')) {
    std::string t = trimBlanks(item);
    // The shortest item taken has a letter, "=" and one character of root, as in "C=/"; others are
    // skipped without an error. A letter given twice keeps its last root.
    if (t.size() < 3 || t[1] != '=') continue;
    char letter = toUpperAscii(t.substr(0, 1))[0];
    if (letter < 'A' || letter > 'Z') continue;
    drives[letter] = t.substr(2);
  }
  return drives;
}

HostFs HostFs::fromEnvironment(const Env& env) {
  std::map<char, std::string> drives{{'C', "/"}};
  if (auto spec = environmentValue(env, "MAVRINO_DRIVES")) {
    for (auto& [letter, root] : parseDrives(*spec)) drives[letter] = root;
  }
  std::string cwd = "/";
  // With a null buffer getcwd allocates the string itself, hence the free. When it fails the
  // current directory stays "/".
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
    // The character behind the root must be "/", or a root "/mnt/usb" would also claim
    // "/mnt/usb2".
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
  // The first three characters are the drive, the colon and the backslash: "C:\home\x" gives
  // "home\x", and a bare "C:\" gives the empty string.
  if (!dos || dos->size() <= 3) return "";
  return dos->substr(3);
}

bool HostFs::changeDirectory(std::string_view dosPath) {
  auto host = hostPath(dosPath);
  if (!host || kind(dosPath) != FileKind::Directory) return false;
  cwd_ = *host;
  return true;
}

// Gives the form "X:\a\b" with an upper-case letter, or nothing for a drive without a root or a
// colon elsewhere than second. The path need not exist.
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
    // There is one current directory, not one for each drive, so "D:x" starts at the root of D:
    // unless D: is current. The doubled backslashes this can produce vanish in `normalise`. With
    // "home\x" current, "..\y" becomes "\home\x\..\y" and ends as "C:\home\y".
    std::string base = drive == currentDrive() ? currentDirectory() : "";
    rest = "\\" + base + "\\" + rest;
  }
  std::string out(1, drive);
  out += ":";
  for (const auto& p : normalise(splitOn(rest, '\\'))) out += "\\" + p;
  // A drive's root is thus exactly three characters long, which `listDirectory` relies on to
  // recognise it.
  if (out.size() == 2) out += "\\";
  return out;
}

std::optional<std::string> HostFs::hostPath(std::string_view dosPath) const {
  auto abs = absoluteDos(dosPath);
  if (!abs) return std::nullopt;
  std::string path = drives_.at((*abs)[0]);
  bool exists = true;
  auto parts = normalise(splitOn(abs->substr(2), '\\'));
  for (std::size_t i = 0; i < parts.size(); ++i) {
    std::string exact = joinHost(path, parts[i]);
    struct stat st {};
    bool last = i + 1 == parts.size();
    bool exactOnly = last && exactName_ != nullptr && exactName_(parts[i]);
    // lstat, not stat, so that a dangling link counts as present under its own name. Once a
    // component is missing, nothing below it can exist and the rest is appended as spelled; the
    // path of a file yet to be made comes out this way. With "/home" on disk, "C:\HOME\new.txt"
    // gives "/home/new.txt".
    if (!exists || exactOnly || ::lstat(exact.c_str(), &st) == 0) {
      path = exact;
      continue;
    }
    if (auto match = caselessMatch(path, parts[i])) {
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
  // A root of "/" has no part to cut off. With D: at "/mnt/usb", "/mnt/usb/a" leaves "/a" and
  // becomes "D:\a"; the root itself leaves nothing and gets its backslash below.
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
  // Relative paths, and absolute ones under no drive's root, only have their slashes turned.
  std::string out(typed);
  for (char& c : out)
    if (c == '/') c = '\\';
  return out;
}

FileKind HostFs::kind(std::string_view dosPath) const {
  auto host = hostPath(dosPath);
  struct stat st {};
  // stat follows links: a link to a directory is a Directory, a dangling one is Missing.
  if (!host || ::stat(host->c_str(), &st) != 0) return FileKind::Missing;
  if (S_ISREG(st.st_mode)) return FileKind::Regular;
  if (S_ISDIR(st.st_mode)) return FileKind::Directory;
  return FileKind::Other;
}

bool HostFs::fileExists(std::string_view dosPath) const {
  if (kind(dosPath) != FileKind::Regular) return false;
  // A path without a host form is Missing to `kind`, so `hostPath` has a value here.
  return ::access(hostPath(dosPath)->c_str(), R_OK) == 0;
}

bool HostFs::directoryExists(std::string_view dosPath) const {
  return kind(dosPath) == FileKind::Directory;
}

bool HostFs::canCreateIn(std::string_view dosDir) const {
  auto host = hostPath(dosDir);
  // Making a file in a directory takes both write and search permission.
  return host && directoryExists(dosDir) && ::access(host->c_str(), W_OK | X_OK) == 0;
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
  std::tm tm{};
  time_t t = st.st_mtime;
  ::localtime_r(&t, &tm);
  // tm_mon counts from 0 and tm_year from 1900, so 0 and 124 stand for January 2024. The date is
  // in local time.
  return FileDate{tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900};
}

std::int64_t HostFs::freeSpace(char drive) const {
  auto it = drives_.find(toUpperAscii(std::string(1, drive))[0]);
  if (it == drives_.end()) return -1;
  struct statvfs vfs {};
  if (::statvfs(it->second.c_str(), &vfs) != 0) return -1;
  // f_bavail leaves out blocks reserved for the superuser, and is counted in units of f_frsize.
  return static_cast<std::int64_t>(vfs.f_bavail) * static_cast<std::int64_t>(vfs.f_frsize);
}

namespace {

// Closes a file descriptor when it goes.
struct FdCloser {
  int fd;
  ~FdCloser() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

std::optional<std::vector<DirEntry>> HostFs::listDirectory(std::string_view dosDir,
                                                           ListDetails details) const {
  auto host = hostPath(dosDir);
  if (!host) return std::nullopt;
  FdCloser dir{::open(host->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (dir.fd < 0) return std::nullopt;
  auto abs = absoluteDos(dosDir);
  bool atRoot = abs && abs->size() == 3;
  std::vector<DirEntry> entries;
  // One read returns as many entries as fit: thousands at a time.
  ReadBlock buffer(1 << 20);
  for (;;) {
    ssize_t got = ::getdents64(dir.fd, buffer.data(), buffer.size());
    // An error midway discards the entries read so far, so a partial list is never taken for a
    // whole one.
    if (got < 0) return std::nullopt;
    if (got == 0) break;
    for (ssize_t at = 0; at < got;) {
      const auto* e = reinterpret_cast<const dirent64*>(buffer.data() + at);
      // Records vary in length. The step comes before the tests below, since their `continue`
      // would otherwise meet the same record again.
      at += e->d_reclen;
      std::string_view name = e->d_name;
      bool dots = name == "." || name == "..";
      if (dots && atRoot) continue;
      if (!dots && name[0] == '.') continue;
      unsigned char type = e->d_type;
      if (details == ListDetails::TypeOnly && (type == DT_DIR || type == DT_REG)) {
        entries.push_back(DirEntry{std::string(name), type == DT_DIR, 0, 0, false});
        continue;
      }
      if (type != DT_DIR && type != DT_REG && type != DT_LNK && type != DT_UNKNOWN) continue;
      struct stat st {};
      if (::fstatat(dir.fd, e->d_name, &st, 0) != 0) continue;  // dangling or looping link
      bool isDir = S_ISDIR(st.st_mode);
      // A link or an entry of unknown type may turn out to be a device, FIFO or socket, which the
      // type test above could not tell.
      if (!isDir && !S_ISREG(st.st_mode)) continue;
      entries.push_back(DirEntry{std::string(name), isDir, static_cast<std::int64_t>(st.st_size),
                                 static_cast<std::int64_t>(st.st_mtime), true});
    }
  }
  return entries;
}

std::optional<EntryDetails> HostFs::entryDetails(const std::string& hostDir,
                                                 std::string_view name) const {
  // The name is used exactly as listed, with no caseless lookup.
  std::string path = hostDir;
  if (path.empty() || path.back() != '/') path += '/';
  path += name;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return EntryDetails{static_cast<std::int64_t>(st.st_size),
                      static_cast<std::int64_t>(st.st_mtime)};
}

}  // namespace mavrino::platform
