// One reading pass over a source's lines, on tables of its own: it knows
// nothing of the program, so it can run on another thread, or on a piece
// of the source while other pieces run beside it.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "core/namespaces.h"
#include "mail/charsets.h"
#include "mail/mboxPass.h"
#include "program/Format.h"
#include "reading/itemSplitters.h"
#include "reading/lineReader.h"
#include "reading/passTables.h"
#include "reading/splitterLine.h"

namespace mavrino::reading {

// The format rules of a pass.
struct PassRules {
  Format format = Format::NewsMail;
  mail::Fallback fallback;
  // The files a News/Mail source is made of (a folder's messages): each
  // begins an item, and nothing else does. Null or empty for one file.
  const std::vector<StreamPart>* parts = nullptr;
  bool givenParts() const {
    return parts != nullptr && !parts->empty() && format == Format::NewsMail;
  }
};

// What a header line says of its item (see ReaderState's lists).
struct HeaderSigns {
  bool encoded = false;  // its shown text may not stand in its bytes
  bool mime = false;     // it is MIME
  bool any() const { return encoded || mime; }
};

// A line with what the pass tests of it worked out.
struct PreparedLine {
  std::string_view raw;   // the line (poor-format mail never looks at it)
  std::string_view text;  // as the splitters see it
  std::int64_t extraLines = 0;
  std::int64_t start = 0, next = 0, length = 0;
  bool empty = false;  // the line itself is empty
  // What it says of its item as a header line. Only header lines are
  // asked, so a line fed in order leaves it to be found then.
  HeaderSigns signs;
  bool signsKnown = true;
  std::int8_t plain = -1;  // its text has nothing to decode: 1, 0, or -1 not known
};

class PassRun {
 public:
  PassRun(const PassRules& rules, std::int64_t sourceSize);

  // The lines of the source in order, from its first.
  void feed(const SourceLine& line);
  // The same for a line worked out before, perhaps on another thread; not
  // a first line of the source.
  static PreparedLine prepare(const SourceLine& line);
  void feed(const PreparedLine& line);
  // After the last line: the last item's record where it has no terminator.
  // Returns the item count, counting those moved out before.
  std::int64_t finish();

  PassTables tables;
  bool mboxSource() const { return mbox_.has_value(); }

  // For a pass over a piece of the source (see parallelPass.h): the state
  // right after a line that begins an item whatever came before it; false
  // for a line that does not. `first` says whether it opens the source.
  static bool beginsItemAnyway(const PassRules& rules, bool mbox, std::string_view before,
                               const SourceLine& line);
  // Starts this run as the whole pass would go on right after `line`, a
  // line beginsItemAnyway() accepted, with a fresh item numbered 1.
  void startAfter(const SourceLine& line);
  // Goes on from where `piece` (a run started with startAfter() on the
  // lines that follow this run's last line) has got to: its finished
  // items are this run's next ones.
  void append(PassRun&& piece);
  // Takes the finished items (all items after finish()) out of the run,
  // their tables moved, not copied: the batch's item j is item taken + j,
  // and its offsets end with the start of the item being read. `taken` is
  // counted up; this run goes on with that item as its item 1.
  PassTables takeFinished(std::int64_t& taken, bool all = false);
  // This run reads an mbox source (decided by the source's first line).
  void setMbox();
  // Whether a line can change the pass beyond its counts; the pass over a
  // piece of a source that has no line beginning an item anyway (poor-format
  // mail) keeps only these and counts the rest.
  static bool matters(const PassRules& rules, const PreparedLine& line);
  // Lines that do not matter: `lines` of them, needing `displayLines`
  // rows in all, the longest `longest` bytes.
  void count(std::int64_t lines, std::int64_t displayLines, std::int64_t longest);

 private:
  void note(const HeaderSigns& signs);
  // Whether the line at `start` (from 0) is the first of one of the parts.
  bool beginsPart(std::int64_t start);

  // Held by value: a run may outlive the rules it was made with.
  PassRules rules_;
  ReadingPass pass_;
  std::optional<mail::MboxPass> mbox_;
  bool fuzzy_;
  bool news_;
  bool given_;                // items begin where the parts do
  std::size_t nextPart_ = 0;  // the first part not begun yet
  // Whether the first line fed is the source's own (which may make it mbox).
  bool atSourceStart_ = true;
  std::int64_t movedOut_ = 0;  // finished items moved out of the tables
  std::int64_t headerOf_ = 0;
  bool inHeader_ = false;
};

}  // namespace mavrino::reading
