// How far a long pass over a file has come, for the bottom row: nothing
// while the pass is young (half a second), then at most four times a
// second the share done and the speed, as " 42%  1175 MB/s".
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/namespaces.h"
#include "program/Program.h"

namespace mavrino::program {

class PassProgress {
 public:
  static constexpr std::int64_t quietMs = 500;
  static constexpr std::int64_t everyMs = 250;
  using Show = std::function<void(std::string_view)>;

  // The pass starts now, over `totalBytes`; `show` draws the text.
  PassProgress(const Program& program, std::int64_t totalBytes, Show show);
  // The pass has come `doneBytes` far.
  void at(std::int64_t doneBytes);

 private:
  const Program& program_;
  std::int64_t total_;
  Show show_;
  std::int64_t start_;
  std::int64_t next_;
};

// " 42%  1175 MB/s": the share of `total` done (at most 100), and the speed
// in megabytes (10^6) a second.
std::string progressText(std::int64_t done, std::int64_t total, std::int64_t elapsedMs);

}  // namespace mavrino::program
