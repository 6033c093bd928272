// Appending output to a target file so that a failure part way (a full
// disk, a removed directory, an ending signal) leaves the file exactly as
// it was before: an existing file is cut back, a new one never appears.
#pragma once
#include <string>
#include <string_view>

#include "core/namespaces.h"
#include "platform/HostFs.h"

namespace mavrino::output {

class TargetAppender {
 public:
  TargetAppender(const HostFs& fs, const std::string& target, WriteRules rules);

  // Takes the next piece; false once a write has failed (which `finish`
  // reports too).
  bool add(std::string_view piece);
  // Writes what is left; after a failure the file is as it was and the
  // reason comes back.
  WriteResult finish();
  // Leaves the file as it was.
  void undo();

 private:
  bool flush();

  FileWrite write_;
  std::string pending_;
};

}  // namespace mavrino::output
