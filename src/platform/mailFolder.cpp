#include "platform/mailFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

#include "core/namespaces.h"
#include "platform/memory.h"
#include "platform/quietThread.h"

namespace mavrino::platform {

namespace {

bool isDirectory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool allDigits(std::string_view name) {
  return !name.empty() && name.size() <= 18 &&
         std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A file of a folder's directory, and its size once asked.
struct Entry {
  std::string name;
  std::int64_t size = 0;
  std::uint8_t dir = 0;  // which of the folder's directories it is in
  bool regular = false;  // the directory says so (some file systems say nothing)
};

// The directories of a folder, open while the folder's stream is, and
// their files.
struct Listing {
  std::vector<std::string> dirs;
  std::vector<int> dirFds;
  std::vector<Entry> entries;
  Listing() = default;
  Listing(const Listing&) = delete;
  Listing& operator=(const Listing&) = delete;
  Listing(Listing&& other) noexcept
      : dirs(std::move(other.dirs)),
        dirFds(std::exchange(other.dirFds, {})),
        entries(std::move(other.entries)) {}
  ~Listing() {
    for (int fd : dirFds)
      if (fd >= 0) ::close(fd);
  }
};

// Adds the names of a directory's files that `wanted` takes, dot-files
// and directories left out; false when it cannot be listed.
template <typename Wanted>
bool addNames(Listing& out, const std::string& dir, Wanted wanted) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const int listFd = ::dup(fd);
  DIR* d = listFd < 0 ? nullptr : ::fdopendir(listFd);
  if (d == nullptr) {
    if (listFd >= 0) ::close(listFd);
    ::close(fd);
    return false;
  }
  const auto at = static_cast<std::uint8_t>(out.dirs.size());
  out.dirs.push_back(dir);
  out.dirFds.push_back(fd);
  while (dirent* e = ::readdir(d)) {
    if (e->d_name[0] == '.' || e->d_name[0] == '\0' || e->d_type == DT_DIR) continue;
    const std::string_view name = e->d_name;
    if (wanted(name)) out.entries.push_back({std::string(name), 0, at, e->d_type == DT_REG});
  }
  ::closedir(d);
  return true;
}

// The sizes of the listed regular files (0 for the others and for those
// gone). Many files are asked about on several threads: that is most of
// the time of listing a folder.
void addSizes(Listing& listing) {
  std::vector<Entry>& entries = listing.entries;
  constexpr std::size_t manyNames = 512;
  const int threads = entries.size() < manyNames ? 1 : workerThreads();
  runJobs(threads, threads > 1, [&](int t) {
    const std::size_t from = entries.size() * static_cast<std::size_t>(t) / threads;
    const std::size_t to = entries.size() * static_cast<std::size_t>(t + 1) / threads;
    for (std::size_t i = from; i < to; ++i) {
      Entry& e = entries[i];
      struct stat st {};
      if (::fstatat(listing.dirFds[e.dir], e.name.c_str(), &st, 0) == 0 && S_ISREG(st.st_mode))
        e.size = static_cast<std::int64_t>(st.st_size);
    }
  });
}

// One message file as the folder held it when it was opened.
struct Message {
  std::string name;  // its name in its directory
  std::int64_t size = 0;
  std::int64_t time = 0;  // the order it was delivered in
  std::uint8_t dir = 0;
  bool fresh = false;
};

// The messages of a listing (files with at least one byte) in the order
// of their delivery.
std::vector<Message> messagesOf(Listing& listing, bool maildir) {
  std::vector<Message> out;
  out.reserve(listing.entries.size());
  for (Entry& e : listing.entries) {
    if (e.size <= 0) continue;
    const std::int64_t time = maildirTime(e.name);
    const bool fresh = maildir && listing.dirs[e.dir].ends_with("/new");
    out.push_back({std::move(e.name), e.size, time, e.dir, fresh});
  }
  listing.entries.clear();
  std::sort(out.begin(), out.end(), [](const Message& a, const Message& b) {
    return a.time != b.time ? a.time < b.time : a.name < b.name;
  });
  return out;
}

bool listMaildir(const std::string& dir, Listing& out) {
  auto kept = [](std::string_view name) {
    return maildirFlags(name).find('T') == std::string_view::npos;
  };
  bool any = false;
  for (const char* sub : {"/cur", "/new"}) any |= addNames(out, dir + sub, kept);
  addSizes(out);
  return any;
}

bool listMh(const std::string& dir, Listing& out) {
  if (!addNames(out, dir, allDigits)) return false;
  addSizes(out);
  return true;
}

// The messages, each followed by one line end, as one stream.
class FolderStream : public InputFile {
 public:
  FolderStream(std::string dir, Listing listing, bool maildir)
      : dir_(std::move(dir)),
        messages_(messagesOf(listing, maildir)),
        maildir_(maildir),
        listing_(std::move(listing)) {
    parts_.reserve(messages_.size());
    for (const Message& m : messages_) {
      parts_.push_back({size_, m.fresh});
      size_ += m.size + 1;
    }
  }
  ~FolderStream() override {
    if (fd_ >= 0) ::close(fd_);
  }
  FolderStream(const FolderStream&) = delete;
  FolderStream& operator=(const FolderStream&) = delete;

  std::int64_t size() const override { return size_; }
  const std::string& hostPath() const override { return dir_; }
  const std::vector<StreamPart>& parts() const override { return parts_; }

  std::int64_t readAt(std::int64_t position, char* buffer, std::int64_t n) override {
    if (position < 0) return -1;
    return readSpan(position, buffer, n);
  }

 private:
  std::int64_t readSpan(std::int64_t position, char* buffer, std::int64_t n) {
    std::vector<Piece> pieces;
    std::int64_t got = 0;
    while (n > 0 && position < size_) {
      const std::size_t k = partAt(position);
      const std::int64_t body = messages_[k].size;
      const std::int64_t offset = position - parts_[k].start;
      std::int64_t take = 0;
      if (offset >= body) {
        *buffer = '\n';
        take = 1;
      } else {
        take = std::min(n, body - offset);
        pieces.push_back({k, offset, buffer, take});
      }
      buffer += take, position += take, n -= take, got += take;
    }
    readPieces(pieces);
    return got;
  }
  std::size_t partAt(std::int64_t position) const {
    auto it =
        std::upper_bound(parts_.begin(), parts_.end(), position,
                         [](std::int64_t p, const StreamPart& part) { return p < part.start; });
    return static_cast<std::size_t>(it - parts_.begin()) - 1;
  }

  // The file of message k, opened once for the reads that follow; -1 when
  // it is gone. A Maildir message another program flagged since has the
  // same name before its ":2," and is found under that.
  int fileOf(std::size_t k) {
    if (open_ == k) return fd_;
    if (fd_ >= 0) ::close(fd_);
    open_ = k;
    const Message& m = messages_[k];
    fd_ = openMessage(m);
    if (fd_ < 0 && maildir_) fd_ = openRenamed(m);
    return fd_;
  }

  int openMessage(const Message& m) const { return openRegular(m.name, listing_.dirFds[m.dir]); }

  // The listing found a regular file there. Opened without blocking (and
  // never as a terminal), a FIFO put in its place since reads as nothing
  // instead of hanging the program; asking again each time would cost as
  // much as the read.
  static int openRegular(const std::string& path, int dirFd = AT_FDCWD) {
    return ::openat(dirFd, path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  }

  int openRenamed(const Message& m) const {
    const std::string_view name = m.name;
    const std::string unique(name.substr(0, name.find(':')));
    Listing now;
    for (const char* sub : {"/cur", "/new"}) {
      addNames(now, dir_ + sub, [&](std::string_view other) {
        return other == unique || other.starts_with(unique + ":");
      });
    }
    addSizes(now);
    for (const Entry& e : now.entries)
      if (e.size == m.size) return openRegular(e.name, now.dirFds[e.dir]);
    return -1;
  }

  // A read of one message's bytes into the caller's buffer.
  struct Piece {
    std::size_t k;
    std::int64_t offset;
    char* buffer;
    std::int64_t n;
  };

  // A read of a few messages (a page, an index line) goes through the
  // file kept open; a block of many messages (the reading pass) is read
  // on several threads, each opening its own files: opening a file is
  // most of the cost of reading a small one.
  void readPieces(const std::vector<Piece>& pieces) {
    constexpr std::size_t manyPieces = 256;
    if (pieces.size() < manyPieces) {
      for (const Piece& p : pieces) readMessage(p.k, p.offset, p.buffer, p.n);
      return;
    }
    const int threads = workerThreads();
    runJobs(threads, threads > 1, [&](int t) {
      const std::size_t from = pieces.size() * static_cast<std::size_t>(t) / threads;
      const std::size_t to = pieces.size() * static_cast<std::size_t>(t + 1) / threads;
      for (std::size_t i = from; i < to; ++i) {
        const Piece& p = pieces[i];
        const Message& m = messages_[p.k];
        int fd = openMessage(m);
        if (fd < 0 && maildir_) fd = openRenamed(m);
        fill(fd, p.k, p.offset, p.buffer, p.n);
        if (fd >= 0) ::close(fd);
      }
    });
  }

  void readMessage(std::size_t k, std::int64_t offset, char* buffer, std::int64_t n) {
    std::lock_guard lock(mutex_);
    fill(fileOf(k), k, offset, buffer, n);
  }

  // The bytes of message k from its open file, or the text saying it is gone.
  void fill(int fd, std::size_t k, std::int64_t offset, char* buffer, std::int64_t n) const {
    std::int64_t got = 0;
    while (fd >= 0 && got < n) {
      ssize_t r = ::pread(fd, buffer + got, static_cast<std::size_t>(n - got), offset + got);
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) break;
      got += r;
    }
    if (fd < 0) {
      goneText(k, offset, buffer, n);
    } else if (got < n) {
      std::memset(buffer + got, '\n', static_cast<std::size_t>(n - got));  // the file shrank
    }
  }

  // What a message that has gone reads as: a header that says so, then empty lines.
  void goneText(std::size_t k, std::int64_t offset, char* buffer, std::int64_t n) const {
    const std::string text =
        "Subject: This message is no longer in the folder\n\nAnother mail program moved or "
        "deleted it after the folder was read:\n" +
        messages_[k].name + "\n";
    for (std::int64_t i = 0; i < n; ++i) {
      auto at = static_cast<std::size_t>(offset + i);
      buffer[i] = at < text.size() ? text[at] : '\n';
    }
  }

  std::string dir_;
  std::vector<Message> messages_;
  bool maildir_;
  std::vector<StreamPart> parts_;
  Listing listing_;  // the directories, open
  std::int64_t size_ = 0;
  std::mutex mutex_;
  int fd_ = -1;
  std::size_t open_ = static_cast<std::size_t>(-1);
};

}  // namespace

std::int64_t maildirTime(std::string_view name) {
  std::size_t digits = 0;
  while (digits < name.size() && digits < 18 && name[digits] >= '0' && name[digits] <= '9')
    ++digits;
  if (digits == 0) return -1;
  std::int64_t time = 0;
  for (std::size_t i = 0; i < digits; ++i) time = time * 10 + (name[i] - '0');
  return time;
}

std::string_view maildirFlags(std::string_view name) {
  std::size_t info = name.rfind(":2,");
  return info == std::string_view::npos ? std::string_view{} : name.substr(info + 3);
}

MailFolder mailFolderKind(const std::string& hostDir) {
  if (isDirectory(hostDir + "/cur") && isDirectory(hostDir + "/new")) return MailFolder::Maildir;
  DIR* d = ::opendir(hostDir.c_str());
  if (d == nullptr) return MailFolder::None;
  const int dfd = ::dirfd(d);
  bool numbered = false;
  bool other = false;
  while (!other) {
    dirent* e = ::readdir(d);
    if (e == nullptr) break;
    std::string_view name = e->d_name;
    if (name.empty() || name.front() == '.') continue;
    struct stat st {};
    if (::fstatat(dfd, e->d_name, &st, 0) != 0 || S_ISDIR(st.st_mode)) continue;
    if (allDigits(name) && S_ISREG(st.st_mode)) {
      numbered = true;
    } else {
      other = true;
    }
  }
  ::closedir(d);
  return numbered && !other ? MailFolder::Mh : MailFolder::None;
}

std::unique_ptr<InputFile> openMailFolder(const std::string& hostDir) {
  const MailFolder kind = mailFolderKind(hostDir);
  Listing listing;
  bool listed = false;
  if (kind == MailFolder::Maildir) listed = listMaildir(hostDir, listing);
  if (kind == MailFolder::Mh) listed = listMh(hostDir, listing);
  if (!listed) return nullptr;
  return std::make_unique<FolderStream>(hostDir, std::move(listing), kind == MailFolder::Maildir);
}

}  // namespace mavrino::platform
