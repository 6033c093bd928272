/*
 * Runs numbered jobs one by one, or on a pool that lives for this call.
 */
#include "platform/quietThread.h"

#include "core/namespaces.h"
#include "platform/workerPool.h"

namespace mavrino::platform {

void runJobs(int count, bool apart, const std::function<void(int)>& job) {
  if (!apart) {
    for (int i = 0; i < count; ++i) job(i);
    return;
  }
  // The caller takes a share, so 8 jobs need 7 threads.
  WorkerPool pool(count - 1);
  pool.run(count, job);
}

}  // namespace mavrino::platform
