// What an ending signal must undo before the program dies: the one write of
// a user's file under way (its temporary file, or the old size of a file
// being appended to) and a running child (converter, editor).
#pragma once
#include <sys/types.h>

#include <string>

#include "core/namespaces.h"

namespace mavrino::platform {

// A write under way, noted for the signal handler; forgotten when it is
// done. Only one at a time, on the main thread.
void notePendingTemporary(const std::string& hostPath);
void notePendingAppend(int fd, off_t oldSize);
void forgetPendingWrite();

// The running child, stopped and reaped by an ending signal; with
// `ownGroup` it leads a process group of its own, which is stopped whole
// (a shell and the converter it started).
void noteRunningChild(pid_t pid, bool ownGroup = false);
void forgetRunningChild();

// True while a write or a child is pending: an ending signal cannot wait.
bool workPending();

// Undoes the pending write and stops the child. Async-signal-safe: the
// signal handler calls it before the program ends.
void undoPendingWork();

}  // namespace mavrino::platform
