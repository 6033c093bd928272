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
#include "platform/memory.h"
#include "platform/workerPool.h"
#include "reading/passRun.h"

namespace mavrino::reading {

// Work done beside the pass on the items it finds, while the pieces'
// readers still hold their bytes (the index command makes its lines so).
// Piece k's items are told on the thread that reads piece k; the items of
// the joined run, and the order in which the pieces' items follow them, on
// the join's thread.
class PieceWork {
 public:
  virtual ~PieceWork() = default;
  // Before any piece is read: how many there are, and whether the source
  // is an mbox file.
  virtual void begin(std::size_t pieces, bool mbox) = 0;
  // After a line of piece k's own run: the items of `tables` before the
  // one being read are finished, and `reader` holds the latest bytes.
  virtual void pieceLine(std::size_t k, const PassTables& tables, const LineReader& reader) = 0;
  // When piece k has been read, on its thread.
  virtual void pieceEnded(std::size_t k) = 0;
  // The joined run's finished items so far, before piece k's own items
  // are appended to it (and at the end, after its finish()).
  virtual void joined(PassRun& run) = 0;
  // Piece k's finished items follow those now.
  virtual void appended(std::size_t k) = 0;
};

struct ParallelOptions {
  std::int64_t pieceBytes = std::int64_t{8} << 20;
  // The first piece may be smaller, so that item 1 is joined soon; at most
  // pieceBytes.
  std::int64_t firstPieceBytes = std::int64_t{8} << 20;
  // Whether the readers wait until the first piece is joined, which gives
  // item 1 the cores; a pass that waits for its end starts them at once.
  bool firstPieceAlone = true;
  int threads = 0;  // 0: the cores there are, at most 14
  // Smaller sources are read on one thread: starting threads costs more.
  std::int64_t smallestSource = std::int64_t{64} << 20;
  PieceWork* work = nullptr;
  // The readers of the pieces: `threads`, or the cores there are.
  int readers() const { return threads > 0 ? threads : passThreads(); }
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
