// Appending output to a target file so that a failure part way (a full
// disk, a removed directory) leaves the file exactly as it was before.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/namespaces.h"
#include "platform/HostFs.h"

namespace mavrino::output {

class TargetAppender {
 public:
  TargetAppender(const HostFs& fs, std::string target);

  // Takes the next piece; false once a write has failed.
  bool add(std::string_view piece);
  // Writes what is left; after a failure the file is cut back to its old
  // size (or removed when it did not exist) and the reason comes back.
  WriteResult finish();
  // Cuts the file back to its old size (or removes it when it did not exist).
  void undo();

 private:
  bool flush();

  const HostFs& fs_;
  std::string target_;
  std::optional<std::int64_t> oldSize_;
  std::string pending_;
  WriteResult result_;
};

}  // namespace mavrino::output
