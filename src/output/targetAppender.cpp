#include "output/targetAppender.h"

#include "core/namespaces.h"

namespace mavrino::output {

namespace {
constexpr std::size_t flushSize = std::size_t{1} << 20;
}

TargetAppender::TargetAppender(const HostFs& fs, const std::string& target, WriteRules rules)
    : write_(fs.appendTo(target, rules)) {}

bool TargetAppender::add(std::string_view piece) {
  if (!write_.status()) return false;
  pending_ += piece;
  return pending_.size() < flushSize || flush();
}

bool TargetAppender::flush() {
  bool ok = write_.add(pending_);
  pending_.clear();
  return ok;
}

WriteResult TargetAppender::finish() {
  if (!pending_.empty()) flush();
  return write_.commit();
}

void TargetAppender::undo() {
  pending_.clear();
  write_.abandon();
}

}  // namespace mavrino::output
