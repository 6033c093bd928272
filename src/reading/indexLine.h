// The index line of an item: number, date, sender and subject in fixed
// columns. The reading pass keeps only where the header lines it is made
// of stand (ItemFields); the line is made from the source when it is shown.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/namespaces.h"
#include "mail/charsets.h"
#include "program/ItemFields.h"
#include "program/Program.h"
#include "reading/headerRecord.h"
#include "reading/items.h"
#include "reading/passTables.h"

namespace mavrino::reading {

// The index line of item `item` of the current source, made from the
// source now: its number as wide as the item count has digits (at least
// 3), so a count still growing widens the lines made later. Empty for an
// item without a record. Keeps the last few lines made.
std::string indexLineOf(const Program& program, std::int64_t item);

// Index lines of many items (the index search, `mavrino --index`): the
// source is read in large blocks, in whatever order the items come.
class IndexLineMaker {
 public:
  explicit IndexLineMaker(const Program& program, std::size_t block = std::size_t{1} << 20);
  ~IndexLineMaker();
  std::string line(std::int64_t item);
  // The same into `out`, whose room is kept from line to line.
  void makeLine(std::int64_t item, std::string& out);

 private:
  const Program& program_;
  ItemReader reader_;
};

// The index lines of items `first` to `last` as `mavrino --index` prints
// them into `out`: each without its blanks at the end, made printable and
// ended by a newline.
void printedIndexLines(const Program& program, std::int64_t first, std::int64_t last,
                       std::string& out, std::size_t block = std::size_t{1} << 20);

// The first item from `first` to `last` (down to it when `backward`)
// whose index line passes `test`, the lines made in runs on all cores
// (`test` is called on those threads, so it must only read). Between runs
// `goOn` is told, on the calling thread, how far the search has come; when
// it says false the search stops with nothing found.
std::optional<std::int64_t> findIndexLineIn(const Program& program, std::int64_t first,
                                            std::int64_t last, bool backward,
                                            const std::function<bool(std::string_view)>& test,
                                            const std::function<bool(std::int64_t)>& goOn);

}  // namespace mavrino::reading
