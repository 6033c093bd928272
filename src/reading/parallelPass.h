// The reading pass on all cores. The source is cut into pieces of a fixed
// size; each piece is read on a thread of its own from the first line that
// begins an item whatever came before it (a period line, an mbox postmark
// after an empty line), and the pieces are joined in order: the lines of a
// piece before that line go through the joined pass one by one. The result
// is exactly that of one pass over every line.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>

#include "core/namespaces.h"
#include "platform/HostFs.h"
#include "platform/workerPool.h"
#include "reading/passRun.h"

namespace mavrino::reading {

struct ParallelOptions {
  std::int64_t pieceBytes = std::int64_t{8} << 20;
  // The first piece may be smaller, so that item 1 is joined soon; at most
  // pieceBytes.
  std::int64_t firstPieceBytes = std::int64_t{8} << 20;
  int threads = 0;  // 0: the cores there are, at most 8
  // Smaller sources are read on one thread: starting threads costs more.
  std::int64_t smallestSource = std::int64_t{64} << 20;
};

enum class PassEnd { Done, Stopped, ReadError };

// Thrown by a reader's watch when the pass is stopped: a reader inside a
// long line gives up at its next read.
struct PassStopped {};

// Whether a News/Mail source is an mbox file, from its first bytes.
bool opensAsMbox(InputFile& file, const PassRules& rules);

// Feeds the whole of `file` into `run` (a run at the source's start).
// `joined` is called on the calling thread after each piece, with the
// position up to which the source has been read, and while a piece takes
// long (a line across many pieces), with how far its reader has come; `stop`, when set, ends
// the pass early with the pieces joined so far, also inside a piece. A file
// that shrinks while it is read gives the items of what was read. The
// pieces are read on `pool` (a pool of its own when null), the join on the
// calling thread; every reader has ended when it returns, however it ends.
[[nodiscard]] PassEnd runParallelPass(InputFile& file, const PassRules& rules, PassRun& run,
                                      const ParallelOptions& options,
                                      const std::function<void(std::int64_t)>& joined = {},
                                      const std::atomic<bool>* stop = nullptr,
                                      WorkerPool* pool = nullptr);

}  // namespace mavrino::reading
