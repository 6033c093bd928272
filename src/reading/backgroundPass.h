// The reading pass on a thread of its own, so that the viewer can show the
// first items of a large source while the rest is still being read.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "core/namespaces.h"
#include "program/GrowingPass.h"
#include "program/Program.h"
#include "reading/parallelPass.h"
#include "reading/passRun.h"

namespace mavrino::reading {

class BackgroundPass final : public GrowingPass {
 public:
  // Starts reading `file`, which must stay open until the pass is stopped.
  BackgroundPass(InputFile& file, const PassRules& rules, const ParallelOptions& options = {});
  ~BackgroundPass() override;
  BackgroundPass(const BackgroundPass&) = delete;
  BackgroundPass& operator=(const BackgroundPass&) = delete;

  bool takeFound(Program& program) override;
  void waitForMore(int ms) override;
  void stop() override;

  // How far the source has been read, in bytes.
  std::int64_t bytesRead() const { return bytesRead_.load(); }
  // Whether the pass has ended, and then whether a read failed.
  bool ended();
  bool failed();
  // Whether the source was cut shorter while it was read (once ended):
  // what is left was read, nothing past the cut.
  bool changed() override;

 private:
  void work();
  void read();
  void handOut(PassRun& run, std::int64_t position, bool all);

  InputFile& file_;
  PassRules rules_;
  ParallelOptions options_;
  std::mutex mutex_;
  std::condition_variable more_;
  // Found and not yet taken: items numbered on from those taken before.
  PassTables found_;
  std::int64_t handedOut_ = 0;  // items handed out by the thread
  bool waiting_ = false;        // found_ holds items not yet taken
  bool ended_ = false;
  bool failed_ = false;
  bool changed_ = false;
  bool mbox_ = false;
  bool leadText_ = false;
  std::int64_t itemCount_ = 0;  // the final count, once ended
  std::int64_t maxItemLines_ = 1, totalLines_ = 0, longestLine_ = 0, linesInItem_ = 0;
  bool taken_ = false;  // everything taken after the end
  std::atomic<std::int64_t> bytesRead_{0};
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace mavrino::reading
