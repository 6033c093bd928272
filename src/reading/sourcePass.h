// The one entry to the reading pass. The pass runs on a thread of its own
// (one thread over the source, or pieces on all cores for a large one);
// the program takes what it finds with takeFound(). Its wait policy says
// how long the caller waits: for the whole pass (a small source, the
// index command), or only until item 1 is complete, the rest coming in
// batches while the viewer already shows the first page.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>

#include "core/namespaces.h"
#include "platform/workerPool.h"
#include "program/GrowingPass.h"
#include "program/Program.h"
#include "reading/parallelPass.h"
#include "reading/passRun.h"

namespace mavrino::reading {

// How long the caller waits before it takes the first items.
enum class PassWait {
  Whole,      // until the pass has ended: its tables come over in one go
  FirstItem,  // until item 1 is complete: batches follow as they are found
};

class SourcePass final : public GrowingPass {
 public:
  // Starts reading `file`, which must stay open until the pass is stopped.
  SourcePass(InputFile& file, const PassRules& rules, PassWait wait = PassWait::FirstItem,
             const ParallelOptions& options = {});
  ~SourcePass() override;
  SourcePass(const SourcePass&) = delete;
  SourcePass& operator=(const SourcePass&) = delete;

  bool takeFound(Program& program) override;
  void waitForMore(int ms) override;
  void stop() override;
  // Asks the pass to stop and returns at once; takeFound() then ends soon
  // with the items found so far.
  void askToStop() { stop_ = true; }

  PassWait wait() const { return wait_; }
  // How far the source has been read, in bytes.
  std::int64_t bytesRead() const { return bytesRead_.load(); }
  // Whether the pass has ended, and then whether a read failed or the
  // pass was stopped before the end.
  bool ended();
  [[nodiscard]] bool failed();
  bool stopped();
  // Whether the source was cut shorter while it was read (once ended):
  // what is left was read, nothing past the cut.
  bool changed() override;

 private:
  void work();
  void read();
  void readOnOneThread(PassRun& run, PassEnd& end);
  // Hands the finished items of `run` over behind the first page; notes
  // how far the source has been read.
  void handOut(PassRun& run, std::int64_t position);
  // The batch into the program's tables: moved in whole when they are
  // empty, else appended.
  void takeBatch(Program& program, PassTables& batch);

  InputFile& file_;
  PassRules rules_;
  PassWait wait_;
  ParallelOptions options_;
  std::mutex mutex_;
  std::condition_variable more_;
  // Handed out and not yet taken: items numbered on from those before.
  std::deque<PassTables> batches_;
  std::int64_t handedOut_ = 0;  // items handed out by the pass's thread
  bool ended_ = false;
  bool failed_ = false;
  bool stopped_ = false;
  bool changed_ = false;
  bool mbox_ = false;
  bool leadText_ = false;
  std::int64_t itemCount_ = 0;  // the final count, once ended
  PassCounts counts_;           // the final counts, once ended
  bool taken_ = false;          // everything taken after the end
  std::atomic<std::int64_t> bytesRead_{0};
  std::atomic<bool> stop_{false};
  // Last, so that its threads are joined before the rest goes.
  WorkerPool pool_;
};

}  // namespace mavrino::reading
