// htmstrip PAGE TEXTFILE: writes the plain text of an HTML page.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>

#include "charset.h"
#include "render.h"

namespace {

// Callers pass errno as an argument, so it is read before the exception is built; main prints the
// combined message and exits with 1.
[[noreturn]] void fail(const std::string& what, int err) {
  throw std::system_error(err, std::generic_category(), what);
}

// Owns one descriptor and closes it on every way out, exceptions included. Copies are deleted
// because two owners would close the same number twice.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  // Leaves -1 behind, so the destructor has nothing to close.
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

std::string readPage(const std::string& path) {
  // Built before the system calls, so that no allocation comes between a failure and the reading
  // of errno.
  const std::string what = "cannot read " + path;
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) fail(what, errno);
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) fail(what, errno);
  if (S_ISDIR(st.st_mode)) fail(what, EISDIR);
  std::string data;
  // The size is only a hint: the loop runs until read() returns 0, so a file that grows meanwhile
  // is still read to its end.
  if (S_ISREG(st.st_mode)) data.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n == 0) return data;
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail(what, errno);
    data.append(buffer, static_cast<std::size_t>(n));
  }
}

// A symbolic link at the target is refused rather than followed, so the
// text cannot be redirected onto another file; an existing file is emptied
// and rewritten, a new one is private to the user.
void writeText(const std::string& path, const std::string& text) {
  const std::string what = "cannot write " + path;
  // O_NONBLOCK keeps the open from waiting for a reader when the path is a FIFO.
  Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
               0600));
  if (fd.get() < 0 && errno == ELOOP) throw std::runtime_error(what + ": is a symbolic link");
  if (fd.get() < 0) fail(what, errno);
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) fail(what, errno);
  if (!S_ISREG(st.st_mode)) throw std::runtime_error(what + ": not a regular file");
  for (std::size_t done = 0; done < text.size();) {
    const ssize_t n = ::write(fd.get(), text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail(what, errno);
    // write() may take fewer bytes than asked; the next turn goes on from the first unwritten one.
    done += static_cast<std::size_t>(n);
  }
  // close() can report a late write error, which the destructor would drop.
  if (::close(fd.release()) != 0) fail(what, errno);
}

// A message may hold a file name: its control bytes are written as \xNN,
// so that no name can drive the terminal the message lands on.
std::string escaped(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7F) {
      char code[5];
      std::snprintf(code, sizeof code, "\\x%02X", c);
      out += code;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: htmstrip PAGE TEXTFILE\n", stderr);
    return 2;
  }
  try {
    const std::string page = readPage(argv[1]);
    writeText(argv[2], htmstrip::htmlToText(htmstrip::pageToUtf8(page)));
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "htmstrip: %s\n", escaped(e.what()).c_str());
    return 1;
  }
}
