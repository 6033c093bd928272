// A thread that never takes the signals that end the program: the main
// thread alone handles them, and restores the terminal.
#pragma once
#include <pthread.h>

#include <csignal>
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

}  // namespace mavrino::platform
