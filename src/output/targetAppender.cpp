/*
 * Gathers pieces and appends them in chunks of 1 MiB or more. The old size is taken at
 * construction, before the first write, so that `undo` knows what to go back to.
 */
#include "output/targetAppender.h"

#include "core/namespaces.h"

namespace mavrino::output {

namespace {
constexpr std::size_t flushSize = std::size_t{1} << 20;
}

TargetAppender::TargetAppender(const HostFs& fs, std::string target)
    : fs_(fs), target_(std::move(target)), oldSize_(fs.fileSize(target_)) {}

bool TargetAppender::add(std::string_view piece) {
  if (!result_) return false;
  pending_ += piece;
  return pending_.size() < flushSize || flush();
}

bool TargetAppender::flush() {
  if (pending_.empty()) return true;
  result_ = fs_.appendFile(target_, pending_);
  pending_.clear();
  return result_.ok;
}

WriteResult TargetAppender::finish() {
  // After a failed `add`, `result_` already holds the reason, and nothing more is written.
  if (result_) flush();
  if (!result_) undo();
  return result_;
}

void TargetAppender::undo() {
  pending_.clear();
  if (oldSize_)
    fs_.truncateFile(target_, *oldSize_);
  else
    fs_.removeFile(target_);
}

}  // namespace mavrino::output
