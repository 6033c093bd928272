// A set of quiet threads (see quietThread.h) that run the jobs handed to
// them, made as the jobs need them, up to a fixed number. The destructor
// waits for every job handed over and joins every thread, so no thread
// outlives what its jobs refer to.
#pragma once
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "core/namespaces.h"

namespace mavrino::platform {

class WorkerPool {
 public:
  // At most `threads` threads; 0 runs every job on the thread that asks.
  explicit WorkerPool(int threads);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // The most threads the pool may have.
  int threads() const { return most_; }

  // Runs job(0) … job(count - 1) and returns when all have run: job 0 on
  // the calling thread, the others on the pool's threads as they come free,
  // and on the calling thread too once job 0 is done. The first exception
  // of a job is thrown again here once every job has ended.
  void run(int count, const std::function<void(int)>& job);

  // Starts `job` on a thread of the pool and returns at once (with no
  // thread to be had, runs it here). waitForStarted() waits for it. The
  // job catches its own exceptions: one that escapes on a thread of the
  // pool is dropped.
  void start(std::function<void()> job);
  // Waits until every job given to start() has ended.
  void waitForStarted();

 private:
  // Jobs of one run() or start(): a thread takes the next one not taken.
  struct Batch {
    std::function<void(int)> job;
    int count = 0;
    int next = 0;  // the next job to take
    int done = 0;  // jobs ended
    std::exception_ptr fault;
    bool started = false;  // a start(): the pool owns it
  };

  void work();
  // Takes and runs the next job of `batch`, with the lock held on entry
  // and on return; false when none is left to take.
  bool runNext(std::unique_lock<std::mutex>& lock, Batch& batch);
  // A thread more, when the queued jobs outnumber the idle threads.
  void growFor(std::size_t waiting);
  // Jobs handed over and not taken yet.
  std::size_t queued() const;

  int most_;
  std::mutex mutex_;
  std::condition_variable work_, ended_;
  std::deque<Batch*> queue_;                     // batches with jobs left to take
  std::vector<std::unique_ptr<Batch>> started_;  // the batches of start()
  std::vector<std::thread> pool_;
  int idle_ = 0;      // threads waiting for a job
  int starting_ = 0;  // threads made that have not begun to wait
  bool ending_ = false;
};

}  // namespace mavrino::platform
