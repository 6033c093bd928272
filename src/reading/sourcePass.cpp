#include "reading/sourcePass.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <utility>

#include "core/namespaces.h"
#include "platform/memory.h"

namespace mavrino::reading {

namespace {

// Behind the first page, a batch is handed out once this many items are
// found, so that the screens take them in small steps.
constexpr std::int64_t batchItems = std::int64_t{1} << 16;
// A whole pass over a file smaller than this runs on the caller's thread.
constexpr std::int64_t inlineBytes = std::int64_t{8} << 20;

}  // namespace

SourcePass::SourcePass(InputFile& file, const PassRules& rules, PassWait wait,
                       const ParallelOptions& options)
    : file_(file),
      rules_(rules),
      wait_(wait),
      options_(options),
      // The pass's own thread, and the readers of its pieces.
      pool_(1 + options.readers()) {
  // Behind the first page the first piece is small: item 1 is joined soon.
  if (wait_ == PassWait::FirstItem)
    options_.firstPieceBytes = std::min(options_.firstPieceBytes, std::int64_t{256} << 10);
  // A small whole file is read here: it takes a few milliseconds, which a
  // thread of its own would only lengthen.
  if (wait_ == PassWait::Whole && file_.complete() && file_.size() < inlineBytes) {
    work();
  } else {
    pool_.start([this] { work(); });
  }
}

SourcePass::~SourcePass() {
  stop();
}

void SourcePass::handOut(PassRun& run, std::int64_t position) {
  bytesRead_ = std::max(bytesRead_.load(), position);
  if (wait_ == PassWait::Whole || run.tables.itemNo <= 1) return;
  PassTables batch = run.takeFinished(handedOut_);
  std::lock_guard lock(mutex_);
  batches_.push_back(std::move(batch));
  mbox_ = run.mboxSource();
  leadText_ = run.tables.leadText || leadText_;
  more_.notify_all();
}

void SourcePass::work() {
  try {
    read();
  } catch (const std::exception&) {
    // Out of memory or threads: the items handed out so far are the list.
    std::lock_guard lock(mutex_);
    itemCount_ = std::max<std::int64_t>(handedOut_, 1);
    failed_ = true;
    ended_ = true;
    more_.notify_all();
  }
}

void SourcePass::readOnOneThread(PassRun& run, PassEnd& end) {
  if (opensAsMbox(file_, rules_)) run.setMbox();
  // A block no larger than the file: a small file starts at once, with no
  // pages of a full block to clear. No line is longer than the file, so
  // none is cut shorter than the full block would cut it.
  const auto block = static_cast<std::size_t>(std::clamp<std::int64_t>(
      file_.size() + 2, 4096, static_cast<std::int64_t>(LineReader::defaultBlock)));
  LineReader reader(file_, 0, block, LineReader::defaultBlock);
  std::int64_t readUpTo = 0;
  // Every read counts, also those inside one long line, where a stop
  // ends the pass too.
  reader.watch([&](std::int64_t at) {
    readUpTo = at;
    bytesRead_ = at;
    if (stop_.load(std::memory_order_relaxed)) throw PassStopped{};
  });
  SourceLine line;
  std::int64_t handedAt = 0;
  try {
    while (!stop_.load(std::memory_order_relaxed) && reader.next(line)) {
      run.feed(line);
      // Item 1 as soon as it is complete, then a batch after each read or
      // when it has grown large.
      const std::int64_t finished = run.tables.itemNo - 1;
      if (readUpTo != handedAt || finished >= batchItems || (handedOut_ == 0 && finished > 0)) {
        handOut(run, line.next);
        handedAt = readUpTo;
      }
    }
  } catch (const PassStopped&) {
    // Stopped inside a long line: the items before it stay.
  }
  if (stop_) end = PassEnd::Stopped;
  if (reader.failed()) end = PassEnd::ReadError;
}

void SourcePass::read() {
  PassRun run(rules_, file_.size());
  PassEnd end = PassEnd::Done;
  try {
    // Pieces gain nothing on one core: the join would only share it.
    const int readers = options_.readers();
    if (file_.size() >= options_.smallestSource && readers > 1) {
      end = runParallelPass(
          file_, rules_, run, options_, [&](std::int64_t at) { handOut(run, at); }, &stop_, &pool_);
    } else {
      readOnOneThread(run, end);
    }
  } catch (const std::exception&) {
    // Out of memory while reading: the items found so far are the pass's,
    // which ends as after a failed read.
    end = PassEnd::ReadError;
  }
  const std::int64_t count = run.finish();
  PassTables last = run.takeFinished(handedOut_, true);
  // The last batch comes with the end, so that no take sees one without
  // the other.
  std::lock_guard lock(mutex_);
  batches_.push_back(std::move(last));
  bytesRead_ = file_.size();
  itemCount_ = count;
  mbox_ = run.mboxSource();
  leadText_ = run.tables.leadText || leadText_;
  counts_ = run.tables.counts;
  failed_ = end == PassEnd::ReadError;
  stopped_ = end == PassEnd::Stopped;
  changed_ = file_.currentSize() < file_.size();
  ended_ = true;
  more_.notify_all();
}

void SourcePass::takeBatch(Program& program, PassTables& batch) {
  ItemOffsets& offsets = program.itemOffsets;
  ItemFieldsTable& fields = program.itemFields;
  if (offsets.size() <= 1 && fields.size() <= 1) {
    offsets = std::move(batch.itemOffsets);
    offsets[0] = 0;
    fields = std::move(batch.itemFields);
    fields[0] = ItemFields::none();
  } else {
    // The last entry is the start of the item being read; the batch's
    // items take its place.
    if (offsets.size() > 1) offsets.pop_back();
    const std::int64_t read = bytesRead_.load();
    reserveForSource(offsets, offsets.size() + batch.itemOffsets.size(), read, file_.size());
    reserveForSource(fields, fields.size() + batch.itemFields.size(), read, file_.size());
    offsets.insert(offsets.end(), batch.itemOffsets.begin() + 1, batch.itemOffsets.end());
    fields.insert(fields.end(), batch.itemFields.begin() + 1, batch.itemFields.end());
  }
  for (auto [from, to] : {std::pair{&batch.encodedItems, &program.reader.encodedItems},
                          std::pair{&batch.mimeItems, &program.reader.mimeItems}})
    to->insert(to->end(), from->begin(), from->end());
}

bool SourcePass::takeFound(Program& program) {
  std::deque<PassTables> batches;
  bool ended = false;
  {
    std::lock_guard lock(mutex_);
    if (taken_) return true;
    batches.swap(batches_);
    ended = ended_;
    program.reader.mboxSource = mbox_;
    program.reader.mboxLeadText = leadText_;
  }
  // The copies are made with the lock let go: the pass goes on meanwhile.
  for (PassTables& batch : batches) takeBatch(program, batch);
  if (!ended) {
    program.state.itemCount = static_cast<std::int64_t>(program.itemFields.size()) - 1;
    return false;
  }
  std::lock_guard lock(mutex_);
  program.state.itemCount = itemCount_;
  program.itemFields.resize(static_cast<std::size_t>(itemCount_) + 1, ItemFields::none());
  if (program.itemOffsets.size() < 2) program.itemOffsets.resize(2, 1);
  program.reader.counts = counts_;
  taken_ = true;
  return true;
}

void SourcePass::waitForMore(int ms) {
  std::unique_lock lock(mutex_);
  more_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return !batches_.empty() || ended_; });
}

void SourcePass::stop() {
  stop_ = true;
  pool_.waitForStarted();
}

bool SourcePass::ended() {
  std::lock_guard lock(mutex_);
  return ended_;
}

bool SourcePass::failed() {
  std::lock_guard lock(mutex_);
  return failed_;
}

bool SourcePass::stopped() {
  std::lock_guard lock(mutex_);
  return stopped_;
}

bool SourcePass::changed() {
  std::lock_guard lock(mutex_);
  return changed_;
}

}  // namespace mavrino::reading
