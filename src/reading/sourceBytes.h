// The bytes of the open source at any position, read in large blocks.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/ReadBlock.h"
#include "core/namespaces.h"
#include "platform/HostFs.h"

namespace mavrino::reading {

// The bytes of the source at any position, read in blocks of `block`
// bytes: one read serves the many lines that follow (or, going backwards,
// come before).
class SourceBytes {
 public:
  SourceBytes(InputFile* file, std::size_t block);
  // The bytes from `position` (from 0) on, at least `want` of them unless
  // the file ends first; valid until the next call.
  std::string_view at(std::int64_t position, std::size_t want);
  // Bytes of the file from `start` that another reader holds (a pass's
  // block): served from there while they hold what is wanted, so those
  // bytes are not read again. Valid until the next lend or the end of it.
  void lend(std::int64_t start, std::string_view bytes) {
    lentStart_ = start;
    lent_ = bytes;
  }
  void endLend() { lent_ = {}; }

 private:
  InputFile* file_;
  std::size_t block_;
  ReadBlock buf_;
  std::int64_t start_ = 0;
  std::size_t length_ = 0;
  bool atEnd_ = false;  // buf_ reaches the end of the file
  std::int64_t lentStart_ = 0;
  std::string_view lent_;
};

}  // namespace mavrino::reading
