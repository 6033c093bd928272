#include "table.h"

#include <algorithm>
#include <functional>
#include <numeric>

#include "wrap.h"

namespace htmstrip {

namespace {

constexpr int kWideGap = 2;
constexpr int kNarrowGap = 1;
// A labelled cell keeps at least this many columns for its text.
constexpr int kMinLabelled = 20;

int naturalWidth(const TableCell& cell) {
  int w = 0;
  for (const auto& line : cell.lines) w = std::max(w, displayWidth(line));
  return w;
}

int sum(const std::vector<int>& v) {
  return std::accumulate(v.begin(), v.end(), 0);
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

int spanWidth(const std::vector<int>& widths, const TableCell& c, int gap) {
  int w = gap * (c.span - 1);
  for (int k = 0; k < c.span; ++k) w += widths[static_cast<std::size_t>(c.column + k)];
  return w;
}

// Widens the columns a spanning cell covers until they hold `need`, each in
// proportion to its width so far (evenly when they are all empty).
void spread(std::vector<int>& widths, const TableCell& c, int need, int gap) {
  const int extra = need - spanWidth(widths, c, gap);
  if (extra <= 0) return;
  const auto first = widths.begin() + c.column, last = first + c.span;
  const long long have = std::accumulate(first, last, 0LL);
  int given = 0;
  for (auto it = first; it != last; ++it) {
    const int add = static_cast<int>(have > 0 ? extra * *it / have : extra / c.span);
    *it += add;
    given += add;
  }
  *(last - 1) += extra - given;
}

// The narrowest and the widest each column wants: its widest word and its
// widest unwrapped line.
struct Columns {
  std::vector<int> min, max;
};

Columns measure(const std::vector<TableRow>& rows, int count, int gap) {
  Columns cols{std::vector<int>(static_cast<std::size_t>(count), 0),
               std::vector<int>(static_cast<std::size_t>(count), 0)};
  for (int pass = 0; pass < 2; ++pass) {  // single cells first, then spanning ones
    for (const auto& row : rows) {
      for (const auto& c : row) {
        if ((c.span > 1) != (pass == 1)) continue;
        const int natural = naturalWidth(c), least = std::min(c.minWidth, natural);
        if (c.span == 1) {
          auto& lo = cols.min[static_cast<std::size_t>(c.column)];
          auto& hi = cols.max[static_cast<std::size_t>(c.column)];
          lo = std::max(lo, least);
          hi = std::max(hi, natural);
        } else {
          spread(cols.min, c, least, gap);
          spread(cols.max, c, natural, gap);
        }
      }
    }
  }
  for (std::size_t k = 0; k < cols.min.size(); ++k)
    cols.max[k] = std::max(cols.max[k], cols.min[k]);
  return cols;
}

// Shares out the room beyond the minimum widths; needs sum(min) <= room <
// sum(max). Columns that lack less than a fair share of it get all they
// lack, so short cells stay on one line; the rest is shared in proportion
// to what each remaining column lacks of its widest line.
std::vector<int> distribute(const Columns& cols, int room) {
  std::vector<int> widths = cols.min;
  int slack = room - sum(cols.min);
  std::vector<std::size_t> order(widths.size());
  std::iota(order.begin(), order.end(), 0);
  const auto lack = [&](std::size_t k) { return cols.max[k] - widths[k]; };
  std::sort(order.begin(), order.end(),
            [&](std::size_t a, std::size_t b) { return lack(a) < lack(b); });
  std::size_t next = 0;
  for (; next < order.size(); ++next) {
    const std::size_t k = order[next];
    const int left = static_cast<int>(order.size() - next);
    if (lack(k) > slack / left) break;
    slack -= lack(k);
    widths[k] = cols.max[k];
  }
  long long wanted = 0;
  for (std::size_t i = next; i < order.size(); ++i) wanted += lack(order[i]);
  int given = 0;
  for (std::size_t i = next; i < order.size(); ++i) {
    const std::size_t k = order[i];
    const int add = static_cast<int>(slack * static_cast<long long>(lack(k)) / wanted);
    widths[k] += add;
    given += add;
  }
  // The rounding left-over, to those furthest from their widest line.
  for (; given < slack; ++given) {
    std::size_t best = 0;
    for (std::size_t k = 1; k < widths.size(); ++k)
      if (lack(k) > lack(best)) best = k;
    ++widths[best];
  }
  return widths;
}

void appendRowLines(const TableRow& row, const std::vector<int>& offsets, int gap,
                    TableLayout& out) {
  std::size_t height = 0;
  for (const auto& c : row) height = std::max(height, c.lines.size());
  for (std::size_t i = 0; i < height; ++i) {
    std::string line;
    int lineWidth = 0;
    for (const auto& c : row) {
      if (i >= c.lines.size() || c.lines[i].empty()) continue;
      const int target = offsets[static_cast<std::size_t>(c.column)];
      // A cell that overflowed its column (preformatted text) still keeps a gap.
      const int pad = lineWidth == 0 ? target : std::max(target - lineWidth, gap);
      line.append(static_cast<std::size_t>(pad), ' ');
      line += c.lines[i];
      lineWidth += pad + displayWidth(c.lines[i]);
    }
    out.width = std::max(out.width, lineWidth);
    out.lines.push_back(std::move(line));
  }
}

void aligned(const std::vector<TableRow>& rows, const std::vector<int>& widths, int gap,
             TableLayout& out) {
  std::vector<int> offsets(widths.size(), 0);
  for (std::size_t c = 1; c < widths.size(); ++c) offsets[c] = offsets[c - 1] + widths[c - 1] + gap;
  for (const auto& row : rows) appendRowLines(row, offsets, gap, out);
}

// The label of each column: the text of the header cell over it, when the
// first row holds header cells alone and more rows follow.
std::vector<std::string> columnLabels(const std::vector<TableRow>& rows, int count) {
  std::vector<std::string> labels(static_cast<std::size_t>(count));
  if (rows.size() < 2 ||
      !std::all_of(rows[0].begin(), rows[0].end(), [](const TableCell& c) { return c.header; }))
    return {};
  for (const TableCell& c : rows[0]) {
    std::string text;
    for (const auto& line : c.lines) {
      if (!text.empty() && !line.empty()) text += ' ';
      text += line;
    }
    for (int k = 0; k < c.span; ++k) labels[static_cast<std::size_t>(c.column + k)] = text;
  }
  return labels;
}

// One block per row, a cell to a line (or to lines of its own), the blocks
// a blank line apart. Under a header row each cell reads "Label: text",
// its further lines indented under the text.
void stacked(const std::vector<TableRow>& rows, int count, int width, const CellRenderer& render,
             TableLayout& out) {
  const std::vector<std::string> labels = columnLabels(rows, count);
  for (std::size_t r = labels.empty() ? 0 : 1; r < rows.size(); ++r) {
    if (!out.lines.empty())
      out.lines.emplace_back();  // records read apart, not as one run of lines
    for (const auto& c : rows[r]) {
      const std::string& label =
          labels.empty() ? std::string() : labels[static_cast<std::size_t>(c.column)];
      if (label.empty()) {
        out.lines.insert(out.lines.end(), c.lines.begin(), c.lines.end());
        out.width = std::max(out.width, naturalWidth(c));
        continue;
      }
      // A label too wide to leave the text room stands on a line of its own.
      const std::string head = label + ": ";
      const bool inline_ = displayWidth(head) + kMinLabelled <= width;
      const int indent = inline_ ? displayWidth(head) : 2;
      if (!inline_) {
        out.lines.push_back(label + ":");
        out.width = std::max(out.width, displayWidth(out.lines.back()));
      }
      std::vector<std::string> lines = c.lines;
      if (render && naturalWidth(c) > width - indent) lines = render(c.source, width - indent);
      for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string line = i == 0 && inline_
                               ? head + lines[i]
                               : std::string(static_cast<std::size_t>(indent), ' ') + lines[i];
        out.width = std::max(out.width, displayWidth(line));
        out.lines.push_back(std::move(line));
      }
    }
  }
}

// Column widths for the table at `width`, with the gap they need; empty
// when the columns cannot keep their words.
std::vector<int> chooseWidths(const std::vector<TableRow>& rows, int count, int width, int& gap) {
  for (const int g : {kWideGap, kNarrowGap}) {
    gap = g;
    const Columns cols = measure(rows, count, g);
    const int room = width - g * (count - 1);
    if (sum(cols.max) <= room) return cols.max;
    if (sum(cols.min) <= room) return distribute(cols, room);
  }
  return {};
}

}  // namespace

TableLayout layoutTable(std::vector<TableRow> rows, int width, const CellRenderer& render) {
  TableLayout out;
  dropEmptyCells(rows);
  if (rows.empty()) return out;
  const int count = compactColumns(rows);
  const Columns least = measure(rows, count, kNarrowGap);
  out.minWidth = sum(least.min) + kNarrowGap * (count - 1);
  int gap = kWideGap;
  const std::vector<int> widths = chooseWidths(rows, count, width, gap);
  if (widths.empty()) {
    out.minWidth = *std::max_element(least.min.begin(), least.min.end());
    stacked(rows, count, width, render, out);
    return out;
  }
  for (auto& row : rows)
    for (auto& c : row)
      if (naturalWidth(c) > spanWidth(widths, c, gap))
        c.lines = render(c.source, spanWidth(widths, c, gap));
  aligned(rows, widths, gap, out);
  return out;
}

}  // namespace htmstrip
