#include "reading/parallelPass.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <vector>

#include "core/ReadBlock.h"
#include "core/namespaces.h"
#include "mail/mboxPass.h"
#include "platform/memory.h"
#include "reading/indexLine.h"
#include "reading/lineReader.h"

namespace mavrino::reading {

namespace {

// Every reader of the pass has the one-thread pass's block and line limit,
// so an overlong line is cut to the same first bytes wherever it is read.
constexpr std::size_t blockBytes = LineReader::defaultBlock;

// Where the first line beginning in [from, to) begins, or -1 when none
// does: the line that `from` lies in belongs to the piece before.
std::int64_t firstLineIn(InputFile& file, std::int64_t from, std::int64_t to) {
  if (from == 0) return 0;
  // A library scan in reads that grow: most lines end within the first
  // few bytes, and a piece inside one long line is looked through whole in
  // large reads.
  constexpr std::int64_t most = 256 << 10;
  std::int64_t step = 4 << 10;
  ReadBlock bytes(static_cast<std::size_t>(most));
  for (std::int64_t at = from - 1; at < to; step = std::min(step * 4, most)) {
    std::int64_t n = file.readAt(at, bytes.data(), std::min(step, to + 1 - at));
    if (n <= 0) return -1;
    const std::size_t size = static_cast<std::size_t>(std::min(n, to - at));
    const std::size_t end = firstLineEnd(bytes.data(), size);
    if (end < size) {
      std::int64_t next = at + static_cast<std::int64_t>(end) + 1;
      char after = 0;
      if (bytes[end] == '\r' && file.readAt(next, &after, 1) == 1 && after == '\n') ++next;
      return next < to ? next : -1;
    }
    at += n;
  }
  return -1;
}

// Where the pieces of a source lie: the first may be smaller than the
// rest, so that the first items are joined soon.
class PieceBounds {
 public:
  PieceBounds(const ParallelOptions& options, std::int64_t size)
      : piece_(std::max<std::int64_t>(options.pieceBytes, 1)),
        first_(std::clamp<std::int64_t>(options.firstPieceBytes, 1, piece_)),
        size_(size) {}
  std::size_t count() const {
    if (size_ <= 0) return 0;
    if (size_ <= first_) return 1;
    return static_cast<std::size_t>(1 + (size_ - first_ + piece_ - 1) / piece_);
  }
  std::int64_t from(std::size_t k) const {
    return k == 0 ? 0 : first_ + static_cast<std::int64_t>(k - 1) * piece_;
  }
  std::int64_t to(std::size_t k) const { return std::min(from(k + 1), size_); }

 private:
  std::int64_t piece_, first_, size_;
};

// Lines that do not matter, between two that do (fewer than 2^32 in a
// piece, which is far smaller).
struct Counted {
  std::int64_t displayLines = 0;
  std::uint32_t lines = 0;
};

// A line that matters, kept for the join; its splitter text follows the
// text of the kept line before it in the piece's store of texts.
struct KeptLine {
  std::int64_t start, length, next;
  std::int64_t extraLines;
  std::int64_t displayLinesBefore;
  std::uint32_t linesBefore;
  std::uint32_t textLength;  // at most the reader's block
  bool empty;
  HeaderSigns signs;
  std::int8_t plain;
};

// Whether a sender or subject line has nothing to decode, worked out on
// the piece's thread: the join compares later lines with its forms.
std::int8_t plainness(std::string_view text) {
  if (!text.starts_with("From:") && !text.starts_with("Subject:")) return -1;
  return mayNeedDecoding(text) ? 0 : 1;
}

// What the thread of one piece found.
struct Piece {
  std::int64_t firstLine = -1;  // -1: no line begins in the piece
  // Lines from firstLine up to here go through the joined pass one by one;
  // after it the piece's own run goes on.
  std::int64_t ownFrom = -1;
  std::optional<PassRun> run;
  // Where no line begins an item anyway: the lines that matter, and the
  // count of the rest after the last of them.
  bool replay = false;  // the join replays `kept`
  std::vector<KeptLine> kept;
  std::string texts;
  Counted after;
  std::int64_t longest = 0;
  bool cut = false;  // the file ended before the piece did
  bool failed = false;
  bool stopped = false;  // the pass was stopped while the piece was read
  ReadBlock block;
};

// A line that runs on this far past its piece's end before the piece's own
// run has begun is left to the join, which reads it anyway: one read of a
// huge line, not two.
constexpr std::int64_t giveUpPast = std::int64_t{1} << 20;
struct LinePastPiece {};

// The lines of a piece after its first that begins an item anyway: its
// own run, fed from there on.
// `work` (when set) is told of the run's items as piece k's run finishes them.
void readOwnRun(LineReader& reader, Piece& piece, const PassRules& rules, bool mbox,
                PieceWork* work, std::size_t k);

// `reached` follows the position the piece's reader has read up to.
Piece readPiece(InputFile& file, const PassRules& rules, bool mbox, std::int64_t from,
                std::int64_t to, ReadBlock&& block, Piece&& spare,
                std::atomic<std::int64_t>& reached, const std::function<bool()>& quitting,
                const std::function<void(std::int64_t)>& tell, PieceWork* work, std::size_t k) {
  Piece piece;
  // The kept lines of a piece joined before lend their room: no fresh pages
  // for every piece.
  piece.kept = std::move(spare.kept);
  piece.kept.clear();
  piece.texts = std::move(spare.texts);
  piece.texts.clear();
  piece.firstLine = firstLineIn(file, from, to);
  if (piece.firstLine < 0) {
    piece.cut = from < to && file.readAt(to - 1, block.data(), 1) != 1;
    piece.block = std::move(block);
    return piece;
  }
  LineReader reader(file, piece.firstLine, std::move(block), blockBytes);
  reader.setLimit(to);
  bool mayGiveUp = false;
  reader.watch([&](std::int64_t at) {
    reached.store(at, std::memory_order_relaxed);
    if (tell) tell(at);
    if (quitting()) throw PassStopped{};
    if (mayGiveUp && !piece.run && at > to + giveUpPast) throw LinePastPiece{};
  });
  SourceLine line;
  if (rules.format == Format::FuzzyMail) {
    Counted counted;
    while (reader.next(line)) {
      piece.longest = std::max(piece.longest, line.length);
      PreparedLine prepared = PassRun::prepare(line);
      if (!PassRun::matters(rules, prepared)) {
        ++counted.lines;
        counted.displayLines += 1 + prepared.extraLines;
        continue;
      }
      piece.kept.push_back({line.start, line.length, line.next, prepared.extraLines,
                            counted.displayLines, counted.lines,
                            static_cast<std::uint32_t>(prepared.text.size()), prepared.empty,
                            prepared.signs, plainness(prepared.text)});
      piece.texts.append(prepared.text);
      counted = {};
    }
    piece.after = counted;
    piece.replay = true;
  }
  mayGiveUp = true;
  try {
    readOwnRun(reader, piece, rules, mbox, work, k);
  } catch (const LinePastPiece&) {
    // The join feeds the piece's lines up to its end, this line with them.
    piece.block = reader.releaseBlock();
    return piece;
  }
  piece.cut = reader.endedBefore(to);
  piece.failed = reader.failed();
  piece.block = reader.releaseBlock();
  return piece;
}

void readOwnRun(LineReader& reader, Piece& piece, const PassRules& rules, bool mbox,
                PieceWork* work, std::size_t k) {
  SourceLine line;
  bool first = true;
  bool beforeEmpty = false;
  std::int64_t told = 1;  // the item being read when `work` was told last
  while (reader.next(line)) {
    if (piece.run) {
      piece.run->feed(line);
      if (work != nullptr && piece.run->tables.itemNo != told) {
        told = piece.run->tables.itemNo;
        work->pieceLine(k, piece.run->tables, reader);
      }
      continue;
    }
    // An mbox postmark needs the empty line before it in this piece.
    if ((!mbox || !first) && PassRun::beginsItemAnyway(rules, mbox, beforeEmpty ? "" : "x", line)) {
      piece.run.emplace(rules, 0);
      if (mbox) piece.run->setMbox();
      piece.run->startAfter(line);
      piece.ownFrom = line.next;
    }
    first = false;
    beforeEmpty = line.text.empty() && line.length == 0;
  }
}

// The kept lines and counts of a piece into the joined run.
void feedKept(PassRun& run, const Piece& piece) {
  PreparedLine line;
  std::size_t textAt = 0;
  for (const KeptLine& k : piece.kept) {
    run.count(k.linesBefore, k.displayLinesBefore, 0);
    line.text = std::string_view(piece.texts).substr(textAt, k.textLength);
    line.raw = line.text;
    textAt += k.textLength;
    line.extraLines = k.extraLines;
    line.start = k.start;
    line.length = k.length;
    line.next = k.next;
    line.empty = k.empty;
    line.signs = k.signs;
    line.plain = k.plain;
    run.feed(line);
  }
  run.count(piece.after.lines, piece.after.displayLines, piece.longest);
}

// Feeds the lines of [from, upTo) into the joined run; false when the file
// gave out before.
bool feedLines(InputFile& file, PassRun& run, std::int64_t from, std::int64_t upTo,
               ReadBlock& block, bool& failed, std::int64_t& fedTo,
               const std::function<void(std::int64_t)>& joined,
               const std::function<bool()>& quitting) {
  LineReader reader(file, from, std::move(block), blockBytes);
  reader.setLimit(upTo);
  // Inside a long line, how far it has come is told, and a stop ends it.
  reader.watch([&](std::int64_t at) {
    if (at - from <= static_cast<std::int64_t>(blockBytes)) return;
    if (joined) joined(at);
    if (quitting()) throw PassStopped{};
  });
  SourceLine line;
  std::int64_t reached = from;
  while (reader.next(line)) {
    run.feed(line);
    reached = line.next;
  }
  failed = reader.failed();
  block = reader.releaseBlock();
  fedTo = reached;
  return reached >= upTo || !reader.endedBefore(upTo);
}

}  // namespace

bool opensAsMbox(InputFile& file, const PassRules& rules) {
  if (rules.format != Format::NewsMail) return false;
  constexpr std::int64_t head = 64 * 1024;
  std::string bytes(static_cast<std::size_t>(std::min(head, file.size())), '\0');
  std::int64_t got = 0;
  while (got < static_cast<std::int64_t>(bytes.size())) {
    std::int64_t n = 0;
    try {
      n = file.readAt(got, bytes.data() + got, static_cast<std::int64_t>(bytes.size()) - got);
    } catch (...) {
      // The pass reads these bytes again, and reports the fault there.
      break;
    }
    if (n <= 0) break;
    got += n;
  }
  bytes.resize(static_cast<std::size_t>(got));
  return mail::isMboxSource(bytes);
}

PassEnd runParallelPass(InputFile& file, const PassRules& rules, PassRun& run,
                        const ParallelOptions& options,
                        const std::function<void(std::int64_t)>& joined,
                        const std::atomic<bool>* stop, WorkerPool* pool) {
  const int threads = options.readers();
  if (pool == nullptr) {
    WorkerPool own(threads);
    return runParallelPass(file, rules, run, options, joined, stop, &own);
  }
  const PieceBounds bounds(options, file.size());
  const std::size_t pieces = bounds.count();
  const bool mbox = opensAsMbox(file, rules);
  if (mbox) run.setMbox();
  if (options.work != nullptr) options.work->begin(pieces, mbox);
  // Pieces are read at most this far ahead of the join: their results wait
  // in memory. Poor-format pieces keep many lines each: fewer of them wait.
  const std::size_t ahead =
      static_cast<std::size_t>(threads) * (rules.format == Format::FuzzyMail ? 1 : 2) + 1;

  std::mutex mutex;
  std::condition_variable ready, room;
  std::vector<std::optional<Piece>> done(pieces);
  // How far the reader of each piece has come: a piece inside one long
  // line reads far past its end, and the join waiting on it shows so.
  std::vector<std::atomic<std::int64_t>> reached(pieces);
  std::vector<ReadBlock> spareBlocks;
  std::vector<Piece> spareKept;  // pieces joined, for their kept lines' room
  // The join reads the first piece itself, at once: item 1 does not wait
  // for the readers to start.
  std::size_t nextPiece = 1, joinedPieces = 0;
  bool ending = false;
  // Set when the pass ends or is stopped: a reader inside a long line
  // gives up at its next read.
  std::atomic<bool> quit{false};
  // How far the join has fed lines (under the lock).
  std::int64_t fedUpTo = 0;
  auto quitting = [&] { return quit.load(std::memory_order_relaxed) || (stop && stop->load()); };

  // Reads piece k (taken under the lock) and puts it in `done`; `tell`,
  // when the join reads it, is told how far its reader has come.
  const std::function<void(std::int64_t)> none;
  auto readOne = [&](std::unique_lock<std::mutex>& lock, std::size_t k,
                     const std::function<void(std::int64_t)>& tell) {
    ReadBlock block;
    Piece spare;
    if (!spareBlocks.empty()) {
      block = std::move(spareBlocks.back());
      spareBlocks.pop_back();
    }
    if (!spareKept.empty()) {
      spare = std::move(spareKept.back());
      spareKept.pop_back();
    }
    // A piece that lies wholly inside a line the join has fed already has
    // no line of its own: it is not read.
    if (bounds.to(k) <= fedUpTo) {
      Piece inside;
      inside.block = std::move(block);
      done[k] = std::move(inside);
      ready.notify_all();
      return;
    }
    lock.unlock();
    Piece piece;
    try {
      // A block of 1 MiB, which grows for a longer line, and no larger than
      // the piece needs. It stays in the processor's cache better than the
      // one-thread pass's block, and many readers hold one each.
      constexpr std::int64_t startBlock = std::int64_t{1} << 20;
      const auto want = static_cast<std::size_t>(
          std::min<std::int64_t>(startBlock, bounds.to(k) - bounds.from(k) + (64 << 10)));
      if (block.size() < want) block.assign(want, '\0');
      piece = readPiece(file, rules, mbox, bounds.from(k), bounds.to(k), std::move(block),
                        std::move(spare), reached[k], quitting, tell, options.work, k);
      if (options.work != nullptr) options.work->pieceEnded(k);
    } catch (const PassStopped&) {
      piece = Piece{};
      piece.stopped = true;
    } catch (...) {
      // Out of memory, or any other fault of the piece: the join ends
      // there, as after a failed read.
      piece = Piece{};
      piece.failed = true;
    }
    lock.lock();
    try {
      if (!piece.block.empty()) spareBlocks.push_back(std::move(piece.block));
    } catch (...) {
      // No room to keep the block for another piece: it is made again.
    }
    done[k] = std::move(piece);
    ready.notify_all();
  };
  auto work = [&] {
    std::unique_lock lock(mutex);
    for (;;) {
      // The readers begin once the first piece is joined: until then the
      // join has the cores to itself.
      room.wait(lock, [&] {
        return ending ||
               ((joinedPieces > 0 || !options.firstPieceAlone) && nextPiece < joinedPieces + ahead);
      });
      if (ending || nextPiece >= pieces) return;
      readOne(lock, nextPiece++, none);
    }
  };

  // The pieces joined in order; the join itself may run out of memory.
  auto joinPieces = [&] {
    // The block the join reads the lines before a piece's own run with:
    // the first piece's, once that is read.
    ReadBlock block;
    for (std::size_t k = 0; k < pieces; ++k) {
      if (quitting()) return PassEnd::Stopped;
      Piece piece;
      {
        std::unique_lock lock(mutex);
        // The first piece, and one no reader has taken yet (all busy, or
        // none to be had), is read here.
        if (k == 0) {
          readOne(lock, 0, joined);
        } else if (nextPiece == k) {
          readOne(lock, nextPiece++, joined);
        }
        // While the piece is read, how far its reader has come is passed on.
        std::int64_t told = 0;
        while (!ready.wait_for(lock, std::chrono::milliseconds(100),
                               [&] { return done[k].has_value(); })) {
          if (quitting()) return PassEnd::Stopped;
          const std::int64_t at = reached[k].load(std::memory_order_relaxed);
          if (!joined || at <= told) continue;
          told = at;
          lock.unlock();
          joined(at);
          lock.lock();
        }
        piece = std::move(*done[k]);
        done[k].reset();
        if (block.empty() && !spareBlocks.empty()) {
          block = std::move(spareBlocks.back());
          spareBlocks.pop_back();
        }
      }
      if (block.empty()) block.assign(64 << 10, '\0');
      if (piece.stopped) return PassEnd::Stopped;
      bool whole = true, failed = piece.failed;
      if (piece.replay) {
        feedKept(run, piece);
      } else if (piece.firstLine >= 0) {
        std::int64_t upTo = piece.run ? piece.ownFrom : bounds.to(k);
        bool feedFailed = false;
        std::int64_t fedTo = 0;
        whole =
            feedLines(file, run, piece.firstLine, upTo, block, feedFailed, fedTo, joined, quitting);
        {
          std::lock_guard lock(mutex);
          fedUpTo = std::max(fedUpTo, fedTo);
        }
        failed = failed || feedFailed;
        if (whole && piece.run) {
          if (options.work != nullptr) options.work->joined(run);
          run.append(std::move(*piece.run));
          if (options.work != nullptr) options.work->appended(k);
        }
      }
      {
        std::lock_guard lock(mutex);
        ++joinedPieces;
        if (piece.replay) {
          Piece spare;
          spare.kept = std::move(piece.kept);
          spare.texts = std::move(piece.texts);
          spareKept.push_back(std::move(spare));
        }
        room.notify_all();
      }
      if (joined) joined(bounds.to(k));
      if (failed) return PassEnd::ReadError;
      if (piece.cut || !whole) break;
    }
    return PassEnd::Done;
  };
  // Job 0, the join, runs on this thread; the others read pieces. However
  // the join ends (done, stopped, an exception), the readers are told to
  // end, and the pool's run returns once they all have.
  PassEnd end = PassEnd::Done;
  auto job = [&](int i) {
    if (i > 0) return work();
    struct EndReaders {
      std::mutex& mutex;
      std::condition_variable& room;
      bool& ending;
      std::atomic<bool>& quit;
      ~EndReaders() {
        std::lock_guard lock(mutex);
        ending = true;
        quit = true;
        room.notify_all();
      }
    } endReaders{mutex, room, ending, quit};
    try {
      end = joinPieces();
    } catch (const PassStopped&) {
      end = PassEnd::Stopped;
    } catch (const std::exception&) {
      // Out of memory in the join or the hand-over: the items joined so far
      // are the pass's, which ends as after a failed read.
      end = PassEnd::ReadError;
    }
  };
  try {
    pool->run(threads + 1, job);
  } catch (const std::exception&) {
    // A reader's fault outside its piece: the join has ended already.
    end = PassEnd::ReadError;
  }
  return end;
}

}  // namespace mavrino::reading
