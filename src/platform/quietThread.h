// A thread that never takes the signals that end the program: the main
// thread alone handles them, and restores the terminal.
#pragma once
#include <pthread.h>

#include <csignal>
#include <exception>
#include <thread>
#include <utility>
#include <vector>

#include "core/namespaces.h"

namespace mavrino::platform {

template <typename Work>
std::thread quietThread(Work&& work) {
  sigset_t ending, before;
  sigemptyset(&ending);
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGWINCH, SIGTSTP})
    sigaddset(&ending, signal);
  pthread_sigmask(SIG_BLOCK, &ending, &before);
  std::thread thread(std::forward<Work>(work));
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return thread;
}

// Runs `job(0)` … `job(count - 1)`, each on a quiet thread of its own when
// `apart`, else one after the other here; returns when all are done. Every
// thread is joined whatever happens; the first exception of a job comes
// back here once they are, and jobs that got no thread run here.
template <typename Job>
void runJobs(int count, bool apart, const Job& job) {
  if (!apart) {
    for (int i = 0; i < count; ++i) job(i);
    return;
  }
  std::vector<std::exception_ptr> faults(static_cast<std::size_t>(count));
  std::vector<std::thread> pool;
  int started = 0;
  try {
    pool.reserve(static_cast<std::size_t>(count));
    for (; started < count; ++started) {
      const int i = started;
      pool.push_back(quietThread([&job, &faults, i] {
        try {
          job(i);
        } catch (...) {
          faults[static_cast<std::size_t>(i)] = std::current_exception();
        }
      }));
    }
  } catch (const std::exception&) {
    // No thread for the rest (or no room to keep one): they run below.
  }
  std::exception_ptr fault;
  try {
    for (int i = started; i < count; ++i) job(i);
  } catch (...) {
    fault = std::current_exception();
  }
  for (std::thread& thread : pool) thread.join();
  for (const std::exception_ptr& f : faults)
    if (!fault && f) fault = f;
  if (fault) std::rethrow_exception(fault);
}

}  // namespace mavrino::platform
