/*
 * A pool whose threads are made only when waiting jobs outnumber the free ones. Jobs come in
 * batches: run() queues its own, works on it beside the threads and waits for its end, while
 * start() queues a batch of one and returns. One mutex guards the queue and the counters and is
 * let go while a job runs. work_ wakes threads for new jobs, ended_ wakes those waiting for a
 * batch to finish.
 */
#include "platform/workerPool.h"

#include <algorithm>
#include <exception>
#include <memory>

#include "core/namespaces.h"
#include "platform/quietThread.h"

namespace mavrino::platform {

WorkerPool::WorkerPool(int threads) : most_(std::max(threads, 0)) {}

WorkerPool::~WorkerPool() {
  waitForStarted();
  {
    std::lock_guard lock(mutex_);
    ending_ = true;
    work_.notify_all();
  }
  for (std::thread& t : pool_) t.join();
}

bool WorkerPool::runNext(std::unique_lock<std::mutex>& lock, Batch& batch) {
  if (batch.next >= batch.count) return false;
  const int i = batch.next++;
  // Out of the queue once its last job is taken, though jobs of it may still be running.
  if (batch.next == batch.count) std::erase(queue_, &batch);
  lock.unlock();
  std::exception_ptr fault;
  try {
    batch.job(i);
  } catch (...) {
    fault = std::current_exception();
  }
  lock.lock();
  if (fault && !batch.fault) batch.fault = fault;
  ++batch.done;
  if (batch.done == batch.count) {
    // A started batch is owned by started_, so this destroys it: `batch` must not be touched
    // afterwards.
    if (batch.started)
      std::erase_if(started_, [&](const std::unique_ptr<Batch>& b) { return b.get() == &batch; });
    ended_.notify_all();
  }
  return true;
}

void WorkerPool::work() {
  std::unique_lock lock(mutex_);
  --starting_;
  for (;;) {
    ++idle_;
    work_.wait(lock, [&] { return ending_ || !queue_.empty(); });
    --idle_;
    // Checked instead of ending_, so that jobs still queued are run before the thread leaves.
    if (queue_.empty()) return;
    runNext(lock, *queue_.front());
  }
}

std::size_t WorkerPool::queued() const {
  std::size_t jobs = 0;
  for (const Batch* b : queue_) jobs += static_cast<std::size_t>(b->count - b->next);
  return jobs;
}

void WorkerPool::growFor(std::size_t waiting) {
  // Threads made but not yet waiting count as free, else a quick second call would make more than
  // are needed.
  std::size_t free = static_cast<std::size_t>(idle_ + starting_);
  while (free < waiting && static_cast<int>(pool_.size()) < most_) {
    try {
      pool_.reserve(static_cast<std::size_t>(most_));
      pool_.push_back(quietThread([this] { work(); }));
    } catch (const std::exception&) {
      // No thread (or no room to keep one): as many as there could be. The
      // queued jobs are still taken, by the threads there are and the caller.
      most_ = static_cast<int>(pool_.size());
      return;
    }
    // The caller holds the mutex, so the new thread cannot lower this count before it is raised.
    ++starting_;
    ++free;
  }
}

void WorkerPool::run(int count, const std::function<void(int)>& job) {
  if (count <= 0) return;
  Batch batch;
  batch.job = job;
  batch.count = count;
  // Job 0 is kept for the caller; the threads begin with job 1.
  batch.next = 1;
  std::unique_lock lock(mutex_);
  if (count > 1) {
    queue_.push_back(&batch);
    growFor(queued());
    work_.notify_all();
  }
  lock.unlock();
  try {
    job(0);
  } catch (...) {
    batch.fault = std::current_exception();
  }
  lock.lock();
  ++batch.done;
  while (runNext(lock, batch)) {
  }
  // The batch lives on this stack, so run() may not return, even after a fault, while a thread
  // still works on it.
  ended_.wait(lock, [&] { return batch.done == batch.count; });
  if (batch.fault) std::rethrow_exception(batch.fault);
}

void WorkerPool::start(std::function<void()> job) {
  std::unique_lock lock(mutex_);
  growFor(queued() + 1);
  // With no thread to be had the job runs here, unlocked, before start() returns.
  if (pool_.empty()) {
    lock.unlock();
    job();
    return;
  }
  auto batch = std::make_unique<Batch>();
  batch->job = [job = std::move(job)](int) { job(); };
  batch->count = 1;
  batch->started = true;
  queue_.push_back(batch.get());
  started_.push_back(std::move(batch));
  work_.notify_all();
}

void WorkerPool::waitForStarted() {
  std::unique_lock lock(mutex_);
  ended_.wait(lock, [&] { return started_.empty(); });
}

}  // namespace mavrino::platform
