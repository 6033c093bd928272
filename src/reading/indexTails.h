// The index lines of a source made while the reading pass reads it, so
// that `mavrino --index` reads the source once: the items a piece's reader
// finishes get their lines on its thread, from the bytes it holds; the few
// the join finishes (where pieces meet) get theirs from the file. The lines
// wait without their numbers, packed, until the item count is known, since
// it sets the numbers' width.
#pragma once
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "core/namespaces.h"
#include "mail/charsets.h"
#include "platform/HostFs.h"
#include "reading/items.h"
#include "reading/parallelPass.h"
#include "reading/passRun.h"
#include "reading/sourceBytes.h"

namespace mavrino::reading {

// How the pass with the index lines made beside it ended.
enum class OnePassEnd {
  Printed,
  ReadError,    // nothing printed
  WriteFailed,  // the output stopped taking lines
  LinesApart,   // nothing printed: the lines did not add up to the items
};

// The pass over `file` on all cores with its index lines made beside it
// (`tuning` as for runParallelPass; its piece size is set here unless given),
// the lines printed to `out` at the end.
OnePassEnd printIndexInOnePass(InputFile& file, const PassRules& rules, ParallelOptions tuning,
                               std::FILE* out);

class IndexTails final : public PieceWork {
 public:
  // `file` and `fallback` must outlive this. A source whose items are a
  // folder's files is not for this: their flags follow the files.
  IndexTails(InputFile& file, const mail::Fallback& fallback);
  ~IndexTails() override;

  void begin(std::size_t pieces, bool mbox) override;
  void pieceLine(std::size_t k, const PassTables& tables, const LineReader& reader) override;
  void pieceEnded(std::size_t k) override;
  // Makes the joined run's finished items' lines, then moves those items
  // out of its tables, which so stay small.
  void joined(PassRun& run) override;
  void appended(std::size_t k) override;

  // After the pass and the run's finish(), which gave `count`: the last
  // items' lines. False when the lines do not add up to the count (then
  // they are not to be printed).
  [[nodiscard]] bool finish(PassRun& run, std::int64_t count);
  // Whether the source was read as an mbox file.
  bool mbox() const { return mbox_; }
  // Prints the lines with their numbers; false when a write fails.
  [[nodiscard]] bool print(std::FILE* out, std::int64_t count);

 private:
  // The lines of a run of items in order: some made by the join, as they
  // are, then a piece's, packed.
  struct Chunk {
    std::string joined;
    std::int64_t joinedItems = 0;
    std::string packed;
    std::int64_t packedItems = 0;
  };
  // An item whose line was made while its end was not yet known to be the
  // source's end, and whose charset lookup read up to there: made again
  // if it is the last.
  struct Remake {
    ItemFields record;
    std::int64_t begin = 0;
    bool leadText = false;
    std::int64_t item = 0;  // in its run, then in the source
  };
  // What one thread makes lines with.
  struct Maker {
    Maker(SourceKind kind, const mail::Fallback& fallback, InputFile& file);
    TailMaker tails;
    SourceBytes bytes;
    std::string line;
  };
  // What a piece's thread makes.
  struct Slot {
    std::int64_t made = 0;  // its run's items whose lines are made
    std::string lines;      // packed once the piece is read
    std::optional<Maker> maker;
    std::optional<Remake> remake;  // for its last item
  };
  // Where an item stands in the source.
  struct Placing {
    bool first = false;
    bool last = false;
  };

  // The line of item `j` of `tables` after its number, into `to`.
  void addLine(std::string& to, Maker& maker, const PassTables& tables, std::int64_t j,
               Placing placing, std::optional<Remake>& remake);
  // The lines of the joined run's items up to `upTo` in the source.
  void makeJoined(PassRun& run, std::int64_t upTo, std::int64_t count);
  // The numbered lines of a chunk whose first item is `first`; `unpacked`
  // is room for its packed lines.
  bool formatChunk(const Chunk& chunk, std::int64_t first, std::size_t width, std::int64_t count,
                   std::string& out, std::string& unpacked) const;

  InputFile& file_;
  const mail::Fallback& fallback_;
  bool mbox_ = false;
  std::vector<Slot> slots_;
  std::vector<Chunk> chunks_;
  std::int64_t made_ = 0;   // items whose lines are made, in order
  std::int64_t taken_ = 0;  // items moved out of the joined run's tables
  bool broken_ = false;     // the lines and the items went apart
  std::optional<Maker> joinMaker_;
  Chunk current_;  // the join's lines since the last piece's
  std::optional<Remake> remake_;
  std::optional<std::string> lastLine_;  // the last item's, made again
};

}  // namespace mavrino::reading
