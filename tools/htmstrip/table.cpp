#include "table.h"

#include <algorithm>
#include <numeric>

#include "wrap.h"

namespace htmstrip {

namespace {

constexpr int kGap = 2;
constexpr int kMinColumn = 8;

int naturalWidth(const TableCell& cell) {
  int w = 0;
  for (const auto& line : cell.lines) w = std::max(w, displayWidth(line));
  return w;
}

void dropEmptyCells(std::vector<TableRow>& rows) {
  for (auto& row : rows) std::erase_if(row, [](const TableCell& c) { return c.lines.empty(); });
  std::erase_if(rows, [](const TableRow& r) { return r.empty(); });
}

// Renumbers columns so that columns where no cell starts disappear.
int compactColumns(std::vector<TableRow>& rows) {
  int count = 0;
  for (const auto& row : rows)
    for (const auto& c : row) count = std::max(count, c.column + c.span);
  std::vector<int> used(static_cast<std::size_t>(count) + 1, 0);
  for (const auto& row : rows)
    for (const auto& c : row) used[static_cast<std::size_t>(c.column) + 1] = 1;
  std::partial_sum(used.begin(), used.end(), used.begin());  // used[c] = kept columns before c
  for (auto& row : rows) {
    for (auto& c : row) {
      const int start = used[static_cast<std::size_t>(c.column)];
      c.span = std::max(1, used[static_cast<std::size_t>(c.column + c.span)] - start);
      c.column = start;
    }
  }
  return used.back();
}

int spanWidth(const std::vector<int>& widths, const TableCell& c) {
  int w = kGap * (c.span - 1);
  for (int k = 0; k < c.span; ++k) w += widths[static_cast<std::size_t>(c.column + k)];
  return w;
}

std::vector<int> columnWidths(const std::vector<TableRow>& rows, int columns) {
  std::vector<int> widths(static_cast<std::size_t>(columns), 0);
  for (const auto& row : rows)
    for (const auto& c : row)
      if (c.span == 1)
        widths[static_cast<std::size_t>(c.column)] =
            std::max(widths[static_cast<std::size_t>(c.column)], naturalWidth(c));
  // A spanning cell wider than its columns widens the last of them.
  for (const auto& row : rows)
    for (const auto& c : row)
      if (c.span > 1)
        widths[static_cast<std::size_t>(c.column + c.span - 1)] +=
            std::max(0, naturalWidth(c) - spanWidth(widths, c));
  return widths;
}

int totalWidth(const std::vector<int>& widths) {
  return std::accumulate(widths.begin(), widths.end(), 0) +
         kGap * (static_cast<int>(widths.size()) - 1);
}

// Narrows the widest column one column at a time; false when the table
// cannot fit without a column narrower than kMinColumn.
bool shrinkToFit(std::vector<int>& widths, int width) {
  int floor = kGap * (static_cast<int>(widths.size()) - 1);
  for (int w : widths) floor += std::min(w, kMinColumn);
  if (floor > width) return false;
  for (int total = totalWidth(widths); total > width; --total)
    --*std::max_element(widths.begin(), widths.end());
  return true;
}

void appendRowLines(const TableRow& row, const std::vector<int>& offsets,
                    std::vector<std::string>& out) {
  std::size_t height = 0;
  for (const auto& c : row) height = std::max(height, c.lines.size());
  for (std::size_t i = 0; i < height; ++i) {
    std::string line;
    int lineWidth = 0;
    for (const auto& c : row) {
      if (i >= c.lines.size() || c.lines[i].empty()) continue;
      const int target = offsets[static_cast<std::size_t>(c.column)];
      // A cell that overflowed its column (preformatted text) still keeps a gap.
      const int pad = lineWidth == 0 ? target : std::max(target - lineWidth, kGap);
      line.append(static_cast<std::size_t>(pad), ' ');
      line += c.lines[i];
      lineWidth += pad + displayWidth(c.lines[i]);
    }
    out.push_back(std::move(line));
  }
}

std::vector<std::string> aligned(const std::vector<TableRow>& rows,
                                 const std::vector<int>& widths) {
  std::vector<int> offsets(widths.size(), 0);
  for (std::size_t c = 1; c < widths.size(); ++c)
    offsets[c] = offsets[c - 1] + widths[c - 1] + kGap;
  const bool tall = std::any_of(rows.begin(), rows.end(), [](const TableRow& r) {
    return std::any_of(r.begin(), r.end(), [](const TableCell& c) { return c.lines.size() > 1; });
  });
  std::vector<std::string> out;
  for (const auto& row : rows) {
    if (tall && !out.empty()) out.emplace_back();  // rows of several lines read better apart
    appendRowLines(row, offsets, out);
  }
  return out;
}

std::vector<std::string> stacked(const std::vector<TableRow>& rows) {
  std::vector<std::string> out;
  for (const auto& row : rows) {
    if (!out.empty()) out.emplace_back();
    for (const auto& c : row) out.insert(out.end(), c.lines.begin(), c.lines.end());
  }
  return out;
}

}  // namespace

std::vector<std::string> layoutTable(std::vector<TableRow> rows, int width,
                                     const CellRenderer& render) {
  dropEmptyCells(rows);
  if (rows.empty()) return {};
  std::vector<int> widths = columnWidths(rows, compactColumns(rows));
  if (totalWidth(widths) <= width) return aligned(rows, widths);
  if (!shrinkToFit(widths, width)) return stacked(rows);
  for (auto& row : rows)
    for (auto& c : row)
      if (naturalWidth(c) > spanWidth(widths, c)) c.lines = render(c.source, spanWidth(widths, c));
  return aligned(rows, widths);
}

}  // namespace htmstrip
