#include "platform/Shell.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "core/namespaces.h"
#include "platform/environmentVariables.h"
#include "platform/pendingWork.h"

namespace mavrino::platform {

std::string shellQuote(std::string_view word) {
  // Inside single quotes the shell takes everything literally except the quote itself, so each
  // quote closes the word, adds an escaped quote and reopens it: it's becomes 'it'\''s'. An empty
  // word becomes '' and still counts as an argument.
  std::string out = "'";
  for (char c : word) {
    if (c == '\'')
      out += "'\\''";
    else
      out += c;
  }
  out += "'";
  return out;
}

bool isProgramFile(const std::string& hostPath) {
  struct stat st {};
  return ::stat(hostPath.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
         ::access(hostPath.c_str(), X_OK) == 0;
}

namespace {

// Forks; in the parent the child is noted at once, so an ending signal stops
// and reaps it whatever the parent is doing. With `ownGroup` the child leads
// a group of its own (both sides set it, so it holds before either goes on).
pid_t forkNoted(bool ownGroup = false) {
  pid_t pid = ::fork();
  if (ownGroup && pid == 0) ::setpgid(0, 0);
  if (ownGroup && pid > 0) ::setpgid(pid, pid);
  if (pid > 0) noteRunningChild(pid, ownGroup);
  return pid;
}

ShellResult waitFor(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      forgetRunningChild();
      return {};
    }
  }
  forgetRunningChild();
  ShellResult result;
  if (WIFEXITED(status)) {
    result.status = WEXITSTATUS(status);
    result.started = result.status != 127;
  } else {
    result.status = 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    result.started = true;
  }
  return result;
}

[[noreturn]] void execShell(const std::string& commandLine) {
  ::signal(SIGINT, SIG_DFL);
  ::signal(SIGTERM, SIG_DFL);
  ::signal(SIGHUP, SIG_DFL);
  ::signal(SIGPIPE, SIG_DFL);
  ::execl("/bin/sh", "sh", "-c", commandLine.c_str(), static_cast<char*>(nullptr));
  ::_exit(127);
}

// The group of the command running away from the terminal: Ctrl+C at the
// terminal reaches only the program, which hands it on.
volatile pid_t interruptedGroup = 0;

void handOnInterrupt(int) {
  if (interruptedGroup > 0) ::kill(-interruptedGroup, SIGINT);
}

// How a command whose output is read runs.
struct Reading {
  std::size_t limit;  // bytes of output kept; the rest is read and dropped
  bool messages;      // its standard error goes with its output, else to /dev/null
  bool ownGroup;      // away from the terminal: a group of its own, Ctrl+C handed on
};

// Runs the command with no input, its output (at most `how.limit` bytes)
// into `output`.
ShellResult runReading(const std::string& commandLine, std::string& output, Reading how) {
  output.clear();
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return {};
  struct sigaction oldInt {};
  if (how.ownGroup) {
    struct sigaction handOn {};
    handOn.sa_handler = handOnInterrupt;
    handOn.sa_flags = SA_RESTART;
    ::sigemptyset(&handOn.sa_mask);
    ::sigaction(SIGINT, &handOn, &oldInt);
  }
  pid_t pid = forkNoted(how.ownGroup);
  if (pid == 0) {
    int devnull = ::open("/dev/null", O_RDWR);
    if (devnull >= 0) {
      ::dup2(devnull, 0);
      if (!how.messages) ::dup2(devnull, 2);
      if (devnull > 2) ::close(devnull);
    }
    ::dup2(fds[1], 1);
    if (how.messages) ::dup2(fds[1], 2);
    execShell(commandLine);
  }
  ::close(fds[1]);
  ShellResult result;
  if (pid > 0) {
    if (how.ownGroup) interruptedGroup = pid;
    char block[65536];
    for (;;) {
      ssize_t n = ::read(fds[0], block, sizeof block);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      output.append(block, std::min(static_cast<std::size_t>(n),
                                    how.limit - std::min(how.limit, output.size())));
    }
    result = waitFor(pid);
    interruptedGroup = 0;
  }
  ::close(fds[0]);
  if (how.ownGroup) ::sigaction(SIGINT, &oldInt, nullptr);
  return result;
}

}  // namespace

ShellResult Shell::run(const std::string& commandLine) {
  // Ctrl+C at the terminal belongs to the command while it runs, as with system().
  struct sigaction ignore {};
  struct sigaction oldInt {};
  struct sigaction oldQuit {};
  ignore.sa_handler = SIG_IGN;
  ::sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGINT, &ignore, &oldInt);
  ::sigaction(SIGQUIT, &ignore, &oldQuit);
  ShellResult result;
  pid_t pid = forkNoted();
  if (pid == 0) {
    ::sigaction(SIGQUIT, &oldQuit, nullptr);
    execShell(commandLine);
  }
  if (pid > 0) result = waitFor(pid);
  ::sigaction(SIGINT, &oldInt, nullptr);
  ::sigaction(SIGQUIT, &oldQuit, nullptr);
  return result;
}

ShellResult Shell::runWithInput(const std::string& commandLine, std::string_view input) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return {};
  pid_t pid = forkNoted();
  if (pid < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    return {};
  }
  if (pid == 0) {
    ::dup2(fds[0], 0);
    int devnull = ::open("/dev/null", O_WRONLY);
    if (devnull >= 0) {
      ::dup2(devnull, 1);
      ::dup2(devnull, 2);
      if (devnull > 2) ::close(devnull);
    }
    execShell(commandLine);
  }
  ::close(fds[0]);
  auto oldPipe = ::signal(SIGPIPE, SIG_IGN);
  const char* p = input.data();
  std::size_t left = input.size();
  while (left > 0) {
    ssize_t n = ::write(fds[1], p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  ::close(fds[1]);
  ::signal(SIGPIPE, oldPipe);
  return waitFor(pid);
}

ShellResult Shell::runForOutput(const std::string& commandLine, std::string& output,
                                std::size_t limit) {
  return runReading(commandLine, output, {.limit = limit, .messages = false, .ownGroup = false});
}

ShellResult Shell::runCapturing(const std::string& commandLine, std::string& output) {
  return runReading(commandLine, output,
                    {.limit = std::size_t{64} << 10, .messages = true, .ownGroup = true});
}

bool Shell::onPath(std::string_view program) const {
  std::string dirs = processVariable("PATH").value_or("/usr/bin:/bin");
  std::size_t start = 0;
  while (start <= dirs.size()) {
    std::size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string dir = dirs.substr(start, end - start);
    // An empty entry means the current directory. The loop runs while start equals the size too,
    // so the trailing colon of "/bin:" also yields such an entry.
    if (dir.empty()) dir = ".";
    std::string full = dir + "/" + std::string(program);
    struct stat st {};
    if (::stat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(full.c_str(), X_OK) == 0)
      return true;
    start = end + 1;
  }
  return false;
}

}  // namespace mavrino::platform
