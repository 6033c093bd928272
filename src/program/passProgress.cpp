/*
 * Turns the byte positions reported during a pass into progress texts; until next_ is due, at()
 * only reads the clock and returns, so it can be called often.
 */
#include "program/passProgress.h"

#include <algorithm>
#include <cstdio>

#include "core/namespaces.h"

namespace mavrino::program {

PassProgress::PassProgress(const Program& program, std::int64_t totalBytes, Show show)
    : program_(program),
      total_(totalBytes),
      show_(std::move(show)),
      start_(program.steadyMs()),
      next_(start_ + quietMs) {}

void PassProgress::at(std::int64_t doneBytes) {
  std::int64_t now = program_.steadyMs();
  if (now < next_) return;
  next_ = now + everyMs;
  show_(progressText(doneBytes, total_, now - start_));
}

std::string progressText(std::int64_t done, std::int64_t total, std::int64_t elapsedMs) {
  // A file that grew while it was read is done at 100, not past it.
  std::int64_t percent = total > 0 ? std::min<std::int64_t>(done * 100 / total, 100) : 100;
  // Bytes per millisecond divided by 1000 are megabytes a second: 587,500,000 bytes in 500 ms give
  // 1175. The minimum of 1 ms keeps the divisor above zero.
  double rate =
      static_cast<double>(done) / 1e3 / static_cast<double>(std::max<std::int64_t>(elapsedMs, 1));
  char text[40];
  std::snprintf(text, sizeof text, "%4lld%% %5.0f MB/s", static_cast<long long>(percent), rate);
  return text;
}

}  // namespace mavrino::program
