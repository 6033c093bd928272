// The worker pool the reading pass, the index search and --index share.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

#include "core/namespaces.h"
#include "platform/workerPool.h"

namespace {

using namespace mavrino::layers;

// Every job runs once, on the pool's threads and the caller's; a job that
// throws does not end the program: the others still run and its
// exception comes back once they all have.
TEST(WorkerPool, EveryJobRunsAndTheFirstExceptionComesBack) {
  for (int threads : {0, 1, 4}) {
    WorkerPool pool(threads);
    std::mutex mutex;
    std::multiset<int> ran;
    std::set<std::thread::id> on;
    auto job = [&](int i) {
      {
        std::lock_guard lock(mutex);
        ran.insert(i);
        on.insert(std::this_thread::get_id());
      }
      if (i == 2) throw std::length_error("job 2");
    };
    EXPECT_THROW(pool.run(7, job), std::length_error) << threads;
    EXPECT_EQ(ran, (std::multiset<int>{0, 1, 2, 3, 4, 5, 6})) << threads;
    EXPECT_LE(on.size(), static_cast<std::size_t>(threads) + 1) << threads;
    if (threads == 0) {
      EXPECT_EQ(*on.begin(), std::this_thread::get_id());
    }
    // The pool goes on after a fault.
    std::atomic<int> again{0};
    pool.run(5, [&](int) { ++again; });
    EXPECT_EQ(again.load(), 5) << threads;
  }
}

// Job 0 waits for the others, as the pass's join waits for its readers:
// with enough threads they run beside it, not after it.
TEST(WorkerPool, JobsRunBesideTheCallersJob) {
  WorkerPool pool(3);
  std::mutex mutex;
  std::condition_variable changed;
  int arrived = 0;
  bool allCame = false;
  pool.run(4, [&](int i) {
    std::unique_lock lock(mutex);
    if (i > 0) {
      ++arrived;
      changed.notify_all();
      return;
    }
    allCame = changed.wait_for(lock, std::chrono::seconds(20), [&] { return arrived == 3; });
  });
  EXPECT_TRUE(allCame);
}

// A started job runs on a thread of the pool and may hand out jobs of its
// own to the same pool (the pass on its thread, its pieces on the rest);
// waitForStarted returns once it has ended, and the destructor waits for
// a started job still running.
TEST(WorkerPool, AStartedJobMayRunJobsOfItsOwn) {
  std::atomic<int> pieces{0};
  std::atomic<bool> elsewhere{false};
  std::atomic<bool> late{false};
  {
    WorkerPool pool(4);
    const std::thread::id caller = std::this_thread::get_id();
    pool.start([&] {
      elsewhere = std::this_thread::get_id() != caller;
      pool.run(6, [&](int) { ++pieces; });
    });
    pool.waitForStarted();
    EXPECT_TRUE(elsewhere.load());
    EXPECT_EQ(pieces.load(), 6);
    pool.start([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      late = true;
    });
  }
  EXPECT_TRUE(late.load());
}

}  // namespace
