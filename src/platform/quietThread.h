// A thread that never takes the signals that end the program: the main
// thread alone handles them, and restores the terminal.
#pragma once
#include <pthread.h>

#include <csignal>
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
// `apart`, else one after the other here; returns when all are done.
template <typename Job>
void runJobs(int count, bool apart, const Job& job) {
  if (!apart) {
    for (int i = 0; i < count; ++i) job(i);
    return;
  }
  std::vector<std::thread> pool;
  for (int i = 0; i < count; ++i) pool.push_back(quietThread([&job, i] { job(i); }));
  for (std::thread& thread : pool) thread.join();
}

}  // namespace mavrino::platform
