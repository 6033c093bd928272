// A thread that never takes the signals that end the program: the main
// thread alone handles them, and restores the terminal.
#pragma once
#include <pthread.h>

#include <csignal>
#include <functional>
#include <thread>
#include <utility>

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

// Runs `job(0)` … `job(count - 1)` and returns when all are done: when
// `apart` each beside the others on a WorkerPool made for them (job 0 on
// the calling thread), else one after the other here. Every thread is
// joined whatever happens; the first exception of a job comes back here
// once they are, and jobs that got no thread run here.
void runJobs(int count, bool apart, const std::function<void(int)>& job);

}  // namespace mavrino::platform
