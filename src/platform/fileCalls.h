// The system calls through which HostFs writes users' files. Tests put a
// fault in (a write that fails after N bytes, as on a full disk) or watch
// their order; the program never changes them.
#pragma once
#include <sys/types.h>

#include "core/namespaces.h"

namespace mavrino::platform {

struct FileCalls {
  int (*open)(const char* path, int flags, mode_t mode);
  ssize_t (*write)(int fd, const void* data, size_t n);
  int (*fsync)(int fd);
  int (*rename)(const char* from, const char* to);
  int (*link)(const char* from, const char* to);
  // posix_fallocate: 0 or the error number.
  int (*reserve)(int fd, off_t offset, off_t length);
};

// The calls in use; the system's own unless a test set others.
FileCalls& fileCalls();
// The system's own calls.
FileCalls systemFileCalls();

}  // namespace mavrino::platform
