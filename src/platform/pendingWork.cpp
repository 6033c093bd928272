/*
 * Holds the notes that let a signal handler undo a half-done write and stop a child. Ordinary code
 * fills them in before the risky step and clears them after it; undoPendingWork() reads them.
 * Since a signal can arrive between any two statements, the details are stored before the value
 * that makes them count: writeKind for a write, childPid for a child.
 */
#include "platform/pendingWork.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <ctime>

#include "core/namespaces.h"

namespace mavrino::platform {

namespace {

enum : int { noWrite = 0, temporaryWrite = 1, appendWrite = 2 };

// Set last and cleared first, so the handler never sees half a note.
volatile std::sig_atomic_t writeKind = noWrite;
char temporaryPath[4096];
volatile int appendFd = -1;
volatile off_t appendOldSize = 0;
volatile pid_t childPid = 0;
volatile std::sig_atomic_t childGroup = 0;

void publish(int kind) {
  // Keeps the compiler from moving the stores of the details below the store that announces them.
  // The handler interrupts the same thread, so no stronger fence is needed.
  std::atomic_signal_fence(std::memory_order_seq_cst);
  writeKind = kind;
}

// Asks the child (or its group) to end, then forces it after a second.
void stopChild(pid_t pid, bool group) {
  // A negative pid makes kill() signal the whole process group.
  const pid_t target = group ? -pid : pid;
  ::kill(target, SIGTERM);
  const timespec tick{0, 10 * 1000 * 1000};
  // 100 waits of 10 ms make the second. waitpid() gives 0 only while the child still runs; its pid
  // or an error ends the wait.
  for (int i = 0; i < 100; ++i) {
    if (::waitpid(pid, nullptr, WNOHANG) != 0) return;
    ::nanosleep(&tick, nullptr);
  }
  ::kill(target, SIGKILL);
  ::waitpid(pid, nullptr, 0);
}

}  // namespace

void notePendingTemporary(const std::string& hostPath) {
  writeKind = noWrite;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  std::size_t n = std::min(hostPath.size(), sizeof temporaryPath - 1);
  std::memcpy(temporaryPath, hostPath.data(), n);
  temporaryPath[n] = '\0';
  publish(temporaryWrite);
}

// The descriptor must stay open until forgetPendingWrite(), since the undo truncates through this
// very number.
void notePendingAppend(int fd, off_t oldSize) {
  writeKind = noWrite;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  appendFd = fd;
  appendOldSize = oldSize;
  publish(appendWrite);
}

void forgetPendingWrite() {
  writeKind = noWrite;
  std::atomic_signal_fence(std::memory_order_seq_cst);
}

void noteRunningChild(pid_t pid, bool ownGroup) {
  // Cleared first, so that a signal here cannot pair the old child with the new group flag.
  childPid = 0;
  childGroup = ownGroup ? 1 : 0;
  childPid = pid;
}

void forgetRunningChild() {
  childPid = 0;
}

bool workPending() {
  return writeKind != noWrite || childPid != 0;
}

void undoPendingWork() {
  if (pid_t pid = childPid; pid > 0) {
    // Each note is cleared before it is acted on, so a second call finds nothing to do.
    childPid = 0;
    stopChild(pid, childGroup != 0);
  }
  int kind = writeKind;
  writeKind = noWrite;
  if (kind == temporaryWrite) ::unlink(temporaryPath);
  if (kind == appendWrite) {
    if (::ftruncate(appendFd, appendOldSize) == 0) ::fsync(appendFd);
  }
}

}  // namespace mavrino::platform
