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

 private:
  InputFile* file_;
  std::size_t block_;
  ReadBlock buf_;
  std::int64_t start_ = 0;
  std::size_t length_ = 0;
  bool atEnd_ = false;  // buf_ reaches the end of the file
};

}  // namespace mavrino::reading
