#include "viewer/indexViews.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <numeric>
#include <string_view>

#include "core/ReadBlock.h"
#include "core/keys.h"
#include "core/namespaces.h"
#include "core/text.h"
#include "mail/encodedWords.h"
#include "mail/headerKeys.h"
#include "mail/threading.h"
#include "platform/memory.h"
#include "platform/quietThread.h"
#include "platform/workerPool.h"
#include "program/bottomRow.h"
#include "program/passGrowth.h"
#include "program/passProgress.h"
#include "reading/indexLine.h"
#include "reading/items.h"
#include "reading/lineReader.h"
#include "reading/openSource.h"

namespace mavrino::viewer {

namespace {

// The block read at once for the headers of items smaller than
// `bigItem`; of a larger item only its header is read, in windows that
// grow until the header ends within one. A block small enough to stay in
// a core's own cache is read in and parsed there, not through memory.
constexpr std::size_t runBlock = std::size_t{128} << 10;
constexpr std::int64_t bigItem = 64 * 1024;
constexpr std::size_t firstWindow = 16 * 1024;

const IndexView* chosenView(const Program& program) {
  const IndexView& v = program.viewer.indexView;
  // A view belongs to the source it was built for.
  if (!v.chosen() || v.rows.size() != static_cast<std::size_t>(program.state.itemCount) + 1)
    return nullptr;
  return &v;
}

// The headers of items gone through in the file's order. One read of a
// block serves the many small items that follow it; the body of a large
// item is passed over.
class HeaderReader {
 public:
  explicit HeaderReader(InputFile* file) : file_(file) {}

  // The `want` bytes from `position` of an item that ends at `itemEnd`
  // (fewer where the file ends).
  std::string_view at(std::int64_t position, std::size_t want, std::int64_t itemEnd) {
    if (file_ == nullptr || want == 0) return {};
    const std::int64_t end = start_ + static_cast<std::int64_t>(length_);
    const auto wantEnd = position + static_cast<std::int64_t>(want);
    if (position < start_ || position > end || (wantEnd > end && !atEnd_)) {
      const std::size_t size = itemEnd - position > bigItem ? want : std::max(runBlock, want);
      // The block only grows: a smaller read after a larger one clears nothing.
      if (buf_.size() < size) buf_.resize(size);
      const std::int64_t got =
          reading::readBytesAt(*file_, position, buf_.data(), static_cast<std::int64_t>(size));
      length_ = static_cast<std::size_t>(std::max<std::int64_t>(got, 0));
      atEnd_ = length_ < size;
      start_ = position;
    }
    const auto from = static_cast<std::size_t>(position - start_);
    return std::string_view(buf_.data(), length_).substr(from, want);
  }

 private:
  InputFile* file_;
  ReadBlock buf_;
  std::int64_t start_ = 0;
  std::size_t length_ = 0;  // the bytes of buf_ read from start_
  bool atEnd_ = false;      // buf_ reaches the end of the file
};

// The header fields of item k: from the item's first bytes, or more of
// them when its header goes on past those.
void readItemHeader(const Program& program, std::int64_t k, unsigned want, HeaderReader& bytes,
                    mail::HeaderKeys& keys) {
  const auto [begin, end] = reading::itemRange(program, k);
  for (std::size_t window : {firstWindow, mail::headerBytes, mail::longHeaderBytes}) {
    const auto size = static_cast<std::size_t>(
        std::min<std::int64_t>(end - begin, static_cast<std::int64_t>(window)));
    mail::readHeaderKeys(bytes.at(begin, size, end), want, keys);
    if (keys.whole || size == static_cast<std::size_t>(end - begin)) return;
  }
}

// The items a worker takes at once, and the workers for `count` items.
constexpr std::int64_t runItems = 4096;
int workersFor(std::int64_t count) {
  return count <= runItems ? 1 : workerThreads();
}

// Runs `job(first, last, worker)` over items 1 to `count` in runs, on all
// cores: each worker (0 to workers - 1) takes the next run as soon as it is
// done with one. Meanwhile the bottom row shows "Reading:" with how far the
// work has come (after half a second); Escape stops it (false).
using RunJob = std::function<void(std::int64_t, std::int64_t, int)>;

bool onAllCores(Program& program, std::int64_t count, const RunJob& job) {
  const std::int64_t runs = (count + runItems - 1) / runItems;
  const int workers = workersFor(count);
  const std::int64_t total = program.sourceFile ? program.sourceFile->size() : 0;
  PassProgress progress(program, std::max<std::int64_t>(total, 1), [&](std::string_view text) {
    const std::string head = "Reading: " + fitTail(program.state.sourceName, 40);
    showPrompt(program, head);
    writeAtColumn(program, static_cast<int>(Screen::columns - 1 - text.size()), text);
    program.console.setNormal();
    program.console.present();
  });
  std::atomic<std::int64_t> next{0}, itemsDone{0};
  std::atomic<bool> stop{false};
  std::atomic<int> working{workers};
  std::mutex mutex;
  std::condition_variable finished;
  std::exception_ptr fault;
  auto work = [&](int worker) {
    try {
      for (std::int64_t r; !stop && (r = next++) < runs;) {
        const std::int64_t first = 1 + runItems * r, last = std::min(first + runItems - 1, count);
        job(first, last, worker);
        itemsDone += last - first + 1;
      }
    } catch (...) {
      const std::lock_guard<std::mutex> lock(mutex);
      if (!fault) fault = std::current_exception();
      stop = true;
    }
    const std::lock_guard<std::mutex> lock(mutex);
    if (--working == 0) finished.notify_all();
  };
  // Escape stops the work; another key waits for its end.
  reading::KeyWatch keys(program);
  bool escaped = false;
  auto pollEscape = [&] {
    if (!escaped && keys.escaped()) escaped = stop = true;
  };
  if (workers == 1) {
    // One core: the runs one after the other here.
    for (std::int64_t r = 0; r < runs && !escaped; ++r) {
      const std::int64_t first = 1 + runItems * r, last = std::min(first + runItems - 1, count);
      job(first, last, 0);
      progress.at(reading::itemRange(program, last).end);
      if (last < count) pollEscape();
    }
    return !escaped;
  }
  {
    // A worker the pool has no thread for runs here, before the others end.
    WorkerPool pool(workers);
    for (int w = 0; w < workers; ++w) pool.start([&work, w] { work(w); });
    for (;;) {
      pollEscape();
      std::unique_lock<std::mutex> lock(mutex);
      if (finished.wait_for(lock, std::chrono::milliseconds(20), [&] { return working == 0; }))
        break;
      lock.unlock();
      progress.at(reading::itemRange(program, std::min<std::int64_t>(itemsDone, count)).end);
    }
    pool.waitForStarted();
  }
  if (fault) std::rethrow_exception(fault);
  return !escaped;
}

// What a worker keeps from run to run: its block of the source and the
// fields of the header it reads.
struct HeaderWorker {
  HeaderReader bytes;
  mail::HeaderKeys keys;
};

std::vector<HeaderWorker> headerWorkers(const Program& program) {
  return std::vector<HeaderWorker>(static_cast<std::size_t>(workersFor(program.state.itemCount)),
                                   HeaderWorker{HeaderReader(program.sourceFile.get()), {}});
}

// A header text as the sorts and the threads compare it, encoded words
// decoded first.
const std::string& decodedText(const std::string& raw, const mail::Fallback& fallback,
                               std::string& decoded) {
  if (raw.find("=?") == std::string::npos) return raw;
  decoded = mail::decodeHeaderText(raw, fallback);
  return decoded;
}

// Runs `job(from, to)` over 0 to `count` in even parts, on all cores when
// there are many.
template <typename Job>
void overRange(std::size_t count, const Job& job) {
  const int parts = count < (std::size_t{1} << 16) ? 1 : workerThreads();
  const auto each = static_cast<std::size_t>(parts);
  runJobs(parts, parts > 1, [&](int p) {
    const auto at = static_cast<std::size_t>(p);
    job(count * at / each, count * (at + 1) / each);
  });
}

// The threading fields of every item, read from each item's header.
bool readThreadFields(Program& program, mail::ThreadFields& f) {
  const std::int64_t n = program.state.itemCount;
  f.leaveUnset(static_cast<std::size_t>(n));
  const auto runs = static_cast<std::size_t>((n + runItems - 1) / runItems);
  std::vector<std::vector<std::uint64_t>> runRefs(runs);
  const mail::Fallback& fallback = program.reader.fallback;
  std::vector<HeaderWorker> workers = headerWorkers(program);
  const bool ok = onAllCores(program, n, [&](std::int64_t first, std::int64_t last, int w) {
    HeaderWorker& worker = workers[static_cast<std::size_t>(w)];
    mail::HeaderKeys& keys = worker.keys;
    std::vector<std::uint64_t>& refs = runRefs[static_cast<std::size_t>((first - 1) / runItems)];
    std::string decoded;
    for (std::int64_t k = first; k <= last; ++k) {
      readItemHeader(program, k, mail::wantThread | mail::wantDate | mail::wantSubject,
                     worker.bytes, keys);
      const auto i = static_cast<std::size_t>(k - 1);
      f.ids[i] = keys.id;
      f.dates[i] = keys.date;
      bool reply = false;
      f.subjects[i] = mail::compareHash(decodedText(keys.subject, fallback, decoded), &reply);
      f.replies[i] = reply ? 1 : 0;
      refs.insert(refs.end(), keys.refs.begin(), keys.refs.end());
      f.refEnd[i] = static_cast<std::int64_t>(refs.size());
    }
  });
  if (!ok) return false;
  // Each run's references go after those of the runs before it.
  std::vector<std::int64_t> runStart(runs + 1, 0);
  for (std::size_t r = 0; r < runs; ++r)
    runStart[r + 1] = runStart[r] + static_cast<std::int64_t>(runRefs[r].size());
  f.refs.resize(static_cast<std::size_t>(runStart[runs]));
  const int threads = static_cast<int>(workers.size());
  runJobs(threads, threads > 1, [&](int t) {
    for (auto r = static_cast<std::size_t>(t); r < runs; r += static_cast<std::size_t>(threads)) {
      const auto from = static_cast<std::size_t>(runItems) * r;
      const std::size_t to = std::min(from + static_cast<std::size_t>(runItems), f.refEnd.size());
      for (std::size_t i = from; i < to; ++i) f.refEnd[i] += runStart[r];
      std::copy(runRefs[r].begin(), runRefs[r].end(),
                f.refs.begin() + static_cast<std::ptrdiff_t>(runStart[r]));
      std::vector<std::uint64_t>().swap(runRefs[r]);
    }
  });
  return true;
}

// The sort key of each item: its date, its sender or subject as compared,
// or its size.
struct SortKeys {
  std::vector<std::int64_t> numbers;
  std::vector<std::string> texts;
};

bool readSortKeys(Program& program, ViewOrder order, SortKeys& keys) {
  const std::int64_t n = program.state.itemCount;
  if (order == ViewOrder::Size) {
    keys.numbers.resize(static_cast<std::size_t>(n));
    for (std::int64_t k = 1; k <= n; ++k) {
      const auto [begin, end] = reading::itemRange(program, k);
      keys.numbers[static_cast<std::size_t>(k - 1)] = end - begin;
    }
    return true;
  }
  const bool date = order == ViewOrder::Date;
  (date ? keys.numbers.resize(static_cast<std::size_t>(n))
        : keys.texts.resize(static_cast<std::size_t>(n)));
  const unsigned want = date                         ? mail::wantDate
                        : order == ViewOrder::Sender ? mail::wantFrom
                                                     : mail::wantSubject;
  const mail::Fallback& fallback = program.reader.fallback;
  std::vector<HeaderWorker> workers = headerWorkers(program);
  return onAllCores(program, n, [&](std::int64_t first, std::int64_t last, int w) {
    HeaderWorker& worker = workers[static_cast<std::size_t>(w)];
    mail::HeaderKeys& h = worker.keys;
    std::string decoded;
    for (std::int64_t k = first; k <= last; ++k) {
      readItemHeader(program, k, want, worker.bytes, h);
      const auto i = static_cast<std::size_t>(k - 1);
      if (date) {
        keys.numbers[i] = h.date;
        continue;
      }
      const std::string& raw = order == ViewOrder::Sender ? h.from : h.subject;
      keys.texts[i] = mail::compareForm(decodedText(raw, fallback, decoded));
    }
  });
}

// The items in the order asked, row by row from row 1 (entry 0 is 0):
// ties, and missing dates (last), in the file's order.
std::vector<std::int64_t> sortedItems(std::int64_t n, ViewOrder order, bool reversed,
                                      const SortKeys& keys) {
  std::vector<std::int64_t> items(static_cast<std::size_t>(n) + 1);
  std::iota(items.begin(), items.end(), 0);
  const auto first = items.begin() + 1;
  if (order == ViewOrder::File) {
    if (reversed) std::reverse(first, items.end());
    return items;
  }
  auto at = [](std::int64_t k) { return static_cast<std::size_t>(k - 1); };
  if (!keys.texts.empty()) {
    std::stable_sort(first, items.end(), [&](std::int64_t a, std::int64_t b) {
      const std::string &x = keys.texts[at(a)], &y = keys.texts[at(b)];
      return reversed ? y < x : x < y;
    });
    return items;
  }
  // Each item's key with its number, which settles ties in the file's
  // order: sorted on all cores. A reversed order sorts the keys negated; a
  // missing date stays the greatest key, so it comes last either way.
  const bool missingLast = order == ViewOrder::Date;
  std::vector<std::pair<std::int64_t, std::int64_t>> keyed(static_cast<std::size_t>(n));
  overRange(keyed.size(), [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
      const std::int64_t x = keys.numbers[i];
      const bool last = missingLast && x == mail::noDate;
      keyed[i] = {last || !reversed ? x : -x, static_cast<std::int64_t>(i) + 1};
    }
  });
  mail::sortOnCores(keyed, keyed.size() < (std::size_t{1} << 16) ? 1 : workerThreads());
  overRange(keyed.size(), [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) items[i + 1] = keyed[i].second;
  });
  return items;
}

// Whether an index line (after its number) holds the pattern.
bool holds(const SearchPattern& pattern, std::string_view line) {
  const std::size_t dot = line.find(". ");
  if (dot != std::string_view::npos) line.remove_prefix(dot + 2);
  if (isValidUtf8(line)) return pattern.occursIn(line);
  std::string shown;
  for (char32_t ch : decodeForDisplay(line, Charset::Cp437)) appendUtf8(shown, ch);
  return pattern.occursIn(shown);
}

// The rows of `items` (from 1) whose index lines hold the pattern. The
// lines are made in the file's order, whatever the view's, so the source
// is read through once.
bool limitItems(Program& program, const SearchPattern& pattern, std::vector<std::int64_t>& items,
                std::vector<std::uint32_t>& shapes) {
  const std::int64_t n = program.state.itemCount;
  std::vector<std::uint8_t> keep(static_cast<std::size_t>(n) + 1, 0);
  std::vector<std::unique_ptr<reading::IndexLineMaker>> makers(
      static_cast<std::size_t>(workersFor(n)));
  const bool ok = onAllCores(program, n, [&](std::int64_t first, std::int64_t last, int w) {
    auto& mine = makers[static_cast<std::size_t>(w)];
    if (!mine) mine = std::make_unique<reading::IndexLineMaker>(program, std::size_t{256} << 10);
    reading::IndexLineMaker& maker = *mine;
    std::string line;
    for (std::int64_t k = first; k <= last; ++k) {
      maker.makeLine(k, line);
      keep[static_cast<std::size_t>(k)] = holds(pattern, line) ? 1 : 0;
    }
  });
  if (!ok) return false;
  std::size_t out = 1;
  for (std::size_t i = 1; i < items.size(); ++i)
    if (keep[static_cast<std::size_t>(items[i])] != 0) items[out++] = items[i];
  items.resize(out);
  // The tree of a thread does not hold with rows left out.
  shapes.clear();
  return true;
}

std::string orderName(ViewOrder order) {
  switch (order) {
    case ViewOrder::File: return "file order";
    case ViewOrder::Threads: return "threads";
    case ViewOrder::Date: return "by date";
    case ViewOrder::Sender: return "by sender";
    case ViewOrder::Subject: return "by subject";
    case ViewOrder::Size: return "by size";
  }
  return {};
}

// The sort prompt: a letter for the order, its capital for the order
// reversed; nothing on Escape or another key.
std::optional<std::pair<ViewOrder, bool>> askOrder(Program& program) {
  const Key k = askKey(
      program, "Sort: d:date s:sender u:subject z:size f:file order (capital: reversed) [ESC]");
  program.console.setNormal();
  struct Answer {
    const Key& lower;
    const Key& upper;
    ViewOrder order;
  };
  const Answer answers[] = {
      {key::SmallD, key::CapitalD, ViewOrder::Date},
      {key::SmallS, key::CapitalS, ViewOrder::Sender},
      {key::SmallU, key::CapitalU, ViewOrder::Subject},
      {key::SmallZ, key::CapitalZ, ViewOrder::Size},
      {key::SmallF, key::CapitalF, ViewOrder::File},
  };
  for (const Answer& a : answers)
    if (k == a.lower || k == a.upper) return std::pair{a.order, k == a.upper};
  return std::nullopt;
}

// The limit prompt; nothing on Escape.
std::optional<std::string> askLimit(Program& program) {
  showPrompt(program, "Limit to items holding: ");
  std::optional<std::string> typed = program.console.lineInputOrEscape("");
  program.console.setNormal();
  return typed;
}

bool threadsKey(Program& program) {
  const IndexView& v = program.viewer.indexView;
  const bool back = v.order == ViewOrder::Threads;
  buildView(program, back ? ViewOrder::File : ViewOrder::Threads, false, v.limit);
  return true;
}

bool sortKey(Program& program) {
  const std::optional<std::pair<ViewOrder, bool>> answer = askOrder(program);
  if (answer) buildView(program, answer->first, answer->second, program.viewer.indexView.limit);
  program.console.setNormal();
  return true;
}

bool limitKey(Program& program) {
  const std::optional<std::string> typed = askLimit(program);
  if (!typed) return true;
  const IndexView& v = program.viewer.indexView;
  const IndexView before = v;
  if (!buildView(program, v.order, v.reversed, *typed)) return true;
  if (!typed->empty() && viewRows(program) == 0) {
    program.viewer.indexView = before;
    showMessage(program, "No item holds: " + printableText(*typed), true);
  }
  return true;
}

struct ViewKey {
  const Key& key;
  std::string_view name;
  bool (*act)(Program&);
};

const ViewKey viewKeys[] = {
    {key::SmallT, "t", threadsKey},
    {key::SmallS, "s", sortKey},
    {key::SmallL, "l", limitKey},
};

}  // namespace

std::int64_t viewRows(const Program& program) {
  const IndexView* v = chosenView(program);
  return v == nullptr ? program.state.itemCount : static_cast<std::int64_t>(v->items.size()) - 1;
}

std::int64_t viewItem(const Program& program, std::int64_t row) {
  const IndexView* v = chosenView(program);
  if (v == nullptr) return row;
  if (row < 1 || row >= static_cast<std::int64_t>(v->items.size())) return 0;
  return v->items[static_cast<std::size_t>(row)];
}

std::int64_t viewRow(const Program& program, std::int64_t item) {
  const IndexView* v = chosenView(program);
  if (v == nullptr) return item;
  if (item < 1 || item >= static_cast<std::int64_t>(v->rows.size())) return 0;
  return v->rows[static_cast<std::size_t>(item)];
}

std::string viewTitle(const Program& program) {
  const IndexView* v = chosenView(program);
  if (v == nullptr) return {};
  std::string title;
  if (v->order != ViewOrder::File || v->reversed) title += " - " + orderName(v->order);
  if (v->reversed) title += ", reversed";
  if (!v->limit.empty()) title += " - limited: " + v->limit;
  return title;
}

std::string viewLine(const Program& program, std::int64_t row) {
  const std::int64_t item = viewItem(program, row);
  std::string line = reading::indexLineOf(program, item);
  const IndexView* v = chosenView(program);
  if (v == nullptr || v->shapes.empty() || line.empty()) return line;
  const std::uint32_t shape = v->shapes[static_cast<std::size_t>(row)];
  // The subject column starts after the number, the date and the sender.
  const std::size_t dot = line.find(". ");
  const std::size_t subjectAt = dot + 2 + 11 + 2 + 20 + 2;
  const std::string tree = mail::treePrefix(shape);
  if (dot == std::string::npos || subjectAt > line.size()) return line;
  // The sender may hold wide or multi-byte characters: the column is
  // found by width.
  const std::string head = cutToWidth(line, subjectAt, Charset::Utf8);
  std::string subject = line.substr(head.size());
  if (mail::ThreadShape::repeatsSubject(shape)) subject.clear();
  return cutToWidth(head + tree + subject, Screen::columns, Charset::Utf8);
}

std::optional<std::int64_t> stepInView(const Program& program, std::int64_t item, int step) {
  const IndexView* v = chosenView(program);
  if (v == nullptr) return std::nullopt;
  const std::int64_t row = viewRow(program, item);
  if (row == 0) return std::nullopt;
  const std::int64_t next = std::clamp<std::int64_t>(row + step, 1, viewRows(program));
  return viewItem(program, next);
}

bool buildView(Program& program, ViewOrder order, bool reversed, const std::string& limit) {
  // The view needs every item: a pass still going on is waited for.
  if (passGrowing(program) && !waitForItems(program, std::numeric_limits<std::int64_t>::max()))
    return false;
  showBusy(program);
  const std::int64_t n = program.state.itemCount;
  IndexView view;
  view.order = order;
  view.reversed = reversed;
  view.limit = limit;
  std::vector<std::int64_t> items;
  if (order == ViewOrder::Threads) {
    mail::ThreadFields fields;
    if (!readThreadFields(program, fields)) return false;
    // The reading's progress gives way to the busy marker while the
    // threads are made.
    showBusy(program);
    const std::vector<mail::ThreadRow> rows = mail::threadMessages(fields);
    items.resize(rows.size() + 1);
    view.shapes.resize(rows.size() + 1);
    items[0] = view.shapes[0] = 0;
    overRange(rows.size(), [&](std::size_t from, std::size_t to) {
      for (std::size_t i = from; i < to; ++i) {
        items[i + 1] = rows[i].message + 1;
        view.shapes[i + 1] = rows[i].shape;
      }
    });
  } else {
    SortKeys keys;
    if (order != ViewOrder::File && !readSortKeys(program, order, keys)) return false;
    showBusy(program);
    items = sortedItems(n, order, reversed, keys);
  }
  if (!limit.empty()) {
    if (!limitItems(program, SearchPattern(limit), items, view.shapes)) return false;
  }
  if (order == ViewOrder::File && !reversed && limit.empty()) {
    program.viewer.indexView = {};
    return true;
  }
  view.items = std::move(items);
  view.rows.assign(static_cast<std::size_t>(n) + 1, 0);
  // Every item is on one row at most: the rows are noted on all cores.
  overRange(view.items.size() - 1, [&](std::size_t from, std::size_t to) {
    for (std::size_t r = from + 1; r <= to; ++r)
      view.rows[static_cast<std::size_t>(view.items[r])] = static_cast<std::int64_t>(r);
  });
  program.viewer.indexView = std::move(view);
  return true;
}

bool indexViewKey(Program& program, const Key& k) {
  for (const ViewKey& v : viewKeys)
    if (k == v.key) return v.act(program);
  return false;
}

}  // namespace mavrino::viewer
