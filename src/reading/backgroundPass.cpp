/*
 * Reads a source on a thread of its own and passes the items on in batches, so the caller can use
 * the first ones early. The thread gathers items in a PassRun it alone uses and moves the finished
 * ones into found_ under mutex_. takeFound() appends that batch to the program's tables on the
 * caller's thread, so the reading thread leaves those tables alone. Once the pass has ended, by
 * finishing, stopping or failing, the next takeFound() also sets the final count and totals and
 * returns true.
 */
#include "reading/backgroundPass.h"

#include <algorithm>
#include <chrono>
#include <exception>

#include "core/namespaces.h"
#include "platform/quietThread.h"
#include "reading/indexLine.h"
#include "reading/parallelPass.h"

namespace mavrino::reading {

BackgroundPass::BackgroundPass(InputFile& file, const PassRules& rules,
                               const ParallelOptions& options)
    : file_(file), rules_(rules), options_(options) {
  // takeFound() appends these tables to the program's own, so an entry left here would shift the
  // numbering of the items after it.
  found_.itemOffsets.clear();
  found_.itemFields.clear();
  // Started last, because work() uses the other members at once.
  thread_ = quietThread([this] { work(); });
}

BackgroundPass::~BackgroundPass() {
  stop();
}

void BackgroundPass::handOut(PassRun& run, std::int64_t position, bool all) {
  std::lock_guard lock(mutex_);
  run.moveFinished(found_, handedOut_, all);
  mbox_ = run.mboxSource();
  leadText_ = run.tables.leadText;
  // The reader may have reported a later position already: with 65536 stored and a line ending at
  // 900, the value stays 65536 and progress does not run backwards.
  bytesRead_ = std::max(bytesRead_.load(), position);
  waiting_ = true;
  more_.notify_all();
}

void BackgroundPass::work() {
  // An exception that left the thread's function would end the whole program.
  try {
    read();
  } catch (const std::exception&) {
    // Out of memory or threads: the items handed out so far are the list.
    std::lock_guard lock(mutex_);
    itemCount_ = std::max<std::int64_t>(handedOut_, 1);
    failed_ = true;
    ended_ = true;
    waiting_ = true;
    more_.notify_all();
  }
}

void BackgroundPass::read() {
  PassRun run(rules_, file_.size());
  PassEnd end = PassEnd::Done;
  if (file_.size() >= options_.smallestSource) {
    end = runParallelPass(
        file_, rules_, run, options_, [&](std::int64_t at) { handOut(run, at, false); }, &stop_);
  } else {
    if (opensAsMbox(file_, rules_)) run.setMbox();
    LineReader reader(file_, 0, LineReader::defaultBlock, LineReader::defaultBlock);
    std::int64_t readUpTo = 0;
    // Every read counts, also those inside one long line.
    reader.watch([&](std::int64_t at) {
      readUpTo = at;
      bytesRead_ = at;
    });
    SourceLine line;
    std::int64_t handedAt = 0;
    while (!stop_.load(std::memory_order_relaxed) && reader.next(line)) {
      run.feed(line);
      // True only after a fresh read, so the lock is taken once per read and not once per line.
      if (readUpTo != handedAt) {
        handOut(run, line.next, false);
        handedAt = readUpTo;
      }
    }
    if (stop_) end = PassEnd::Stopped;
    if (reader.failed()) end = PassEnd::ReadError;
  }
  // Done before locking, so that a caller in takeFound() does not wait for it.
  std::int64_t count = run.finish();
  std::lock_guard lock(mutex_);
  run.moveFinished(found_, handedOut_, true);
  itemCount_ = count;
  mbox_ = run.mboxSource();
  leadText_ = run.tables.leadText;
  const PassTables& t = run.tables;
  maxItemLines_ = t.maxItemLines;
  totalLines_ = t.totalLines;
  longestLine_ = t.longestLine;
  linesInItem_ = t.linesInItem;
  failed_ = end == PassEnd::ReadError;
  changed_ = file_.currentSize() < file_.size();
  ended_ = true;
  bytesRead_ = file_.size();
  waiting_ = true;
  more_.notify_all();
}

bool BackgroundPass::takeFound(Program& program) {
  std::lock_guard lock(mutex_);
  if (taken_) return true;
  ItemOffsets& offsets = program.itemOffsets;
  if (waiting_) {
    // The last entry is the start of the item being read; the new ones
    // take its place.
    if (offsets.size() > 1) offsets.pop_back();
    const std::int64_t read = bytesRead_.load();
    reserveForSource(offsets, offsets.size() + found_.itemOffsets.size(), read, file_.size());
    reserveForSource(program.itemFields, program.itemFields.size() + found_.itemFields.size(), read,
                     file_.size());
    offsets.insert(offsets.end(), found_.itemOffsets.begin(), found_.itemOffsets.end());
    found_.itemOffsets.clear();
    ItemFieldsTable& fields = program.itemFields;
    fields.insert(fields.end(), found_.itemFields.begin(), found_.itemFields.end());
    found_.itemFields.clear();
    for (auto [from, to] : {std::pair{&found_.encodedItems, &program.reader.encodedItems},
                            std::pair{&found_.mimeItems, &program.reader.mimeItems}}) {
      to->insert(to->end(), from->begin(), from->end());
      from->clear();
    }
    waiting_ = false;
  }
  program.reader.mboxSource = mbox_;
  program.reader.mboxLeadText = leadText_;
  ReaderState& r = program.reader;
  if (!ended_) {
    // Entry 0 of the table belongs to no item: five entries mean four items.
    program.state.itemCount = static_cast<std::int64_t>(program.itemFields.size()) - 1;
    return false;
  }
  program.state.itemCount = itemCount_;
  // Items without a record get an empty one, so each number up to the count can be looked up.
  program.itemFields.resize(static_cast<std::size_t>(itemCount_) + 1, ItemFields::none());
  r.maxItemLines = maxItemLines_;
  r.totalLines = totalLines_;
  r.longestLine = longestLine_;
  r.linesInItem = linesInItem_;
  taken_ = true;
  return true;
}

void BackgroundPass::waitForMore(int ms) {
  std::unique_lock lock(mutex_);
  // Once the pass has ended this returns at once, whatever `ms` is.
  more_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return waiting_ || ended_; });
}

void BackgroundPass::stop() {
  stop_ = true;
  // The caller must not hold mutex_, which the thread still needs to record its end. A second call
  // finds nothing to join.
  if (thread_.joinable()) thread_.join();
}

bool BackgroundPass::ended() {
  std::lock_guard lock(mutex_);
  return ended_;
}

bool BackgroundPass::failed() {
  std::lock_guard lock(mutex_);
  return failed_;
}

bool BackgroundPass::changed() {
  std::lock_guard lock(mutex_);
  return changed_;
}

}  // namespace mavrino::reading
