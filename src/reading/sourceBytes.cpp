#include "reading/sourceBytes.h"

#include <algorithm>

#include "core/namespaces.h"
#include "reading/lineReader.h"

namespace mavrino::reading {

SourceBytes::SourceBytes(InputFile* file, std::size_t block)
    : file_(file), block_(std::max<std::size_t>(block, 256)) {}

std::string_view SourceBytes::at(std::int64_t position, std::size_t want) {
  if (file_ == nullptr || position < 0) return {};
  if (position >= lentStart_ && position + static_cast<std::int64_t>(want) <=
                                    lentStart_ + static_cast<std::int64_t>(lent_.size()))
    return lent_.substr(static_cast<std::size_t>(position - lentStart_));
  const std::int64_t end = start_ + static_cast<std::int64_t>(length_);
  if (position >= start_ && position <= end &&
      (atEnd_ || position + static_cast<std::int64_t>(want) <= end))
    return {buf_.data() + (position - start_), static_cast<std::size_t>(end - position)};
  // The fields of one header lie in any order a few lines apart: the block
  // takes in some bytes on the far side too. Going backwards, it mostly
  // lies before the wanted bytes.
  const auto margin = static_cast<std::int64_t>(std::min<std::size_t>(block_ / 4, 16384));
  const std::size_t size = std::max(block_, want + static_cast<std::size_t>(margin));
  std::int64_t from = position - margin;
  if (position < start_ && length_ > 0)
    from = position + static_cast<std::int64_t>(want) + margin - static_cast<std::int64_t>(size);
  from = std::clamp<std::int64_t>(from, 0, position);
  buf_.resize(size);
  const auto got = static_cast<std::size_t>(
      readBytesAt(*file_, from, buf_.data(), static_cast<std::int64_t>(size)));
  atEnd_ = got < size;
  start_ = from;
  length_ = got;
  const auto offset = static_cast<std::size_t>(position - from);
  if (offset >= got) return {};
  return {buf_.data() + offset, got - offset};
}

}  // namespace mavrino::reading
