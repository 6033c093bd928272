// A disk that fills up after a number of bytes, below HostFs: every write
// of a user's file past that many bytes fails with "No space left on device".
#pragma once
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/fileCalls.h"

class FullDisk {
 public:
  explicit FullDisk(long long room) {
    room_ = room;
    mavrino::platform::fileCalls().write = write;
  }
  ~FullDisk() { mavrino::platform::fileCalls() = mavrino::platform::systemFileCalls(); }
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

 private:
  static ssize_t write(int fd, const void* data, size_t n) {
    if (room_ <= 0) {
      errno = ENOSPC;
      return -1;
    }
    n = std::min<size_t>(n, static_cast<size_t>(room_));
    ssize_t done = ::write(fd, data, n);
    if (done > 0) room_ -= done;
    return done;
  }
  static inline long long room_ = 0;
};
