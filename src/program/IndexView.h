// The order the item index shows the items in: the file's, the threads or
// a sort, with or without a limit. Rows count from 1; each row shows an
// item under its own number.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/namespaces.h"

namespace mavrino::program {

enum class ViewOrder { File, Threads, Date, Sender, Subject, Size };

struct IndexView {
  ViewOrder order = ViewOrder::File;
  bool reversed = false;
  // The pattern the items shown hold; empty for no limit.
  std::string limit;
  // Row to item (entry 0 unused); empty while the file's order is shown
  // whole.
  std::vector<std::int64_t> items;
  // Item to row, 0 for an item the view leaves out.
  std::vector<std::int64_t> rows;
  // The shape of the thread tree on each row (mail::ThreadShape); empty
  // except in the thread view.
  std::vector<std::uint32_t> shapes;

  bool chosen() const { return !items.empty(); }
};

}  // namespace mavrino::program
