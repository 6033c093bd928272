#include "platform/mailFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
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

// One message file as the folder held it when it was opened.
struct Message {
  std::string dir;   // the host directory it was found in
  std::string name;  // its name there
  std::int64_t size = 0;
  bool fresh = false;
  std::int64_t time = 0;  // the order it was delivered in
  int dirFd = -1;         // its directory, open while the stream is
};

// The regular files of a directory with at least one byte, dot-files
// left out. A large folder's files are looked at on several threads:
// that is most of the time of listing it.
template <typename Take>
bool eachFile(const std::string& dir, Take take) {
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return false;
  const int dfd = ::dirfd(d);
  std::vector<std::string> names;
  while (dirent* e = ::readdir(d)) {
    if (e->d_name[0] != '.' && e->d_name[0] != '\0') names.emplace_back(e->d_name);
  }
  std::vector<std::int64_t> sizes(names.size(), 0);
  constexpr std::size_t manyNames = 512;
  const int threads = names.size() < manyNames ? 1 : workerThreads();
  runJobs(threads, threads > 1, [&](int t) {
    const std::size_t from = names.size() * static_cast<std::size_t>(t) / threads;
    const std::size_t to = names.size() * static_cast<std::size_t>(t + 1) / threads;
    for (std::size_t i = from; i < to; ++i) {
      struct stat st {};
      if (::fstatat(dfd, names[i].c_str(), &st, 0) == 0 && S_ISREG(st.st_mode))
        sizes[i] = static_cast<std::int64_t>(st.st_size);
    }
  });
  ::closedir(d);
  for (std::size_t i = 0; i < names.size(); ++i)
    if (sizes[i] > 0) take(std::string_view(names[i]), sizes[i]);
  return true;
}

bool listMaildir(const std::string& dir, std::vector<Message>& out) {
  bool any = false;
  for (const char* sub : {"cur", "new"}) {
    const std::string path = dir + "/" + sub;
    const bool fresh = sub[0] == 'n';
    any |= eachFile(path, [&](std::string_view name, std::int64_t size) {
      if (maildirFlags(name).find('T') != std::string_view::npos) return;
      out.push_back({path, std::string(name), size, fresh, maildirTime(name)});
    });
  }
  std::sort(out.begin(), out.end(), [](const Message& a, const Message& b) {
    return a.time != b.time ? a.time < b.time : a.name < b.name;
  });
  return any;
}

bool listMh(const std::string& dir, std::vector<Message>& out) {
  bool listed = eachFile(dir, [&](std::string_view name, std::int64_t size) {
    if (allDigits(name))
      out.push_back({dir, std::string(name), size, false, std::stoll(std::string(name))});
  });
  std::sort(out.begin(), out.end(),
            [](const Message& a, const Message& b) { return a.time < b.time; });
  return listed;
}

// The messages, each followed by one line end, as one stream.
class FolderStream : public InputFile {
 public:
  FolderStream(std::string dir, std::vector<Message> messages, bool maildir)
      : dir_(std::move(dir)), messages_(std::move(messages)), maildir_(maildir) {
    for (Message& m : messages_) {
      auto known = std::find_if(dirFds_.begin(), dirFds_.end(),
                                [&](const auto& d) { return d.first == m.dir; });
      if (known == dirFds_.end()) {
        dirFds_.emplace_back(m.dir, ::open(m.dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        known = dirFds_.end() - 1;
      }
      m.dirFd = known->second;
      parts_.push_back({size_, m.fresh});
      size_ += m.size + 1;
    }
  }
  ~FolderStream() override {
    if (fd_ >= 0) ::close(fd_);
    for (const auto& d : dirFds_)
      if (d.second >= 0) ::close(d.second);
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

  static int openMessage(const Message& m) {
    return m.dirFd >= 0 ? openRegular(m.name, m.dirFd) : openRegular(m.dir + "/" + m.name);
  }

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
    for (const char* sub : {"cur", "new"}) {
      const std::string dir = dir_ + "/" + sub;
      std::string found;
      eachFile(dir, [&](std::string_view other, std::int64_t size) {
        if (size == m.size && (other == unique || other.starts_with(unique + ":")))
          found = std::string(other);
      });
      if (!found.empty()) return openRegular(dir + "/" + found);
    }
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
  std::vector<std::pair<std::string, int>> dirFds_;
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
  return std::stoll(std::string(name.substr(0, digits)));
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
  std::vector<Message> messages;
  bool listed = false;
  if (kind == MailFolder::Maildir) listed = listMaildir(hostDir, messages);
  if (kind == MailFolder::Mh) listed = listMh(hostDir, messages);
  if (!listed) return nullptr;
  return std::make_unique<FolderStream>(hostDir, std::move(messages), kind == MailFolder::Maildir);
}

}  // namespace mavrino::platform
