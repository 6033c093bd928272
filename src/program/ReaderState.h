// State of the line reader and the reading pass that lives for the whole run.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "core/namespaces.h"
#include "core/text.h"
#include "mail/charsets.h"
#include "mail/showItem.h"
#include "program/PassCounts.h"

namespace mavrino::program {

struct ReaderState {
  // The text buffer holds item `itemNo` fresh from the source (not yet shown).
  bool itemLoaded = false;
  // The rest of a large item, loaded once its first page is on the screen
  // (reading/loadItem.h); true when the lines loaded before stand, false
  // when the item had to be loaded again from its start. Empty when the
  // item is whole.
  std::function<bool()> loadRest;
  // How the bytes of the loaded item are shown: decided for the whole item.
  Charset itemCharset = Charset::Utf8;

  // Told how far each read of the source has come while the first item is
  // loaded under the Reading row.
  std::function<void(std::int64_t)> onRead;
  // The 8-bit charset of undeclared text that is not UTF-8 (MAVRINO_CHARSET).
  mail::Fallback fallback;
  // The source is an mbox file: its items are messages cut at postmarks.
  bool mboxSource = false;
  // The mbox source began with text before its first postmark: item 1,
  // shown as it stands.
  bool mboxLeadText = false;
  // The items, in ascending order, whose shown text may not stand in their
  // raw bytes (a transfer-encoded part, an encoded word in a header line
  // the condensed header shows): a search of the raw bytes cannot tell
  // whether they hold a match, so it loads them whatever its scan says.
  std::vector<std::int64_t> encodedItems;
  // The items, in ascending order, whose top header declares MIME (a
  // MIME-Version field, a multipart Content-Type): a part may be encoded
  // where the pass does not look, so the search loads them wherever their
  // raw bytes hold the pattern's anchor, whatever stands around it.
  std::vector<std::int64_t> mimeItems;
  // The loaded item was decoded as mail (MIME, encoded words): its display
  // lines carry the kind and part they come from, and it has its own
  // condensed header.
  bool mailDecoded = false;
  struct LinePart {
    mail::LineKind kind = mail::LineKind::Text;
    int part = 0;
    // The row goes on with the paragraph of the row above: a decoded line
    // wrapped at a blank, which a search sees as that blank.
    bool joined = false;
  };
  std::vector<LinePart> lineParts;  // per display line, entry 0 unused
  std::vector<mail::Attachment> attachments;

  // The counts of the last reading pass (see PassCounts).
  PassCounts counts;

  // Buffer sizing, and the low-memory fallbacks: a reduced buffer, or the
  // item's lines read from the source by their positions.
  std::int64_t freeBytes = 0;
  std::int64_t itemBufferLines = 0;
  std::int64_t singleBufferLines = 0;
  bool lowMemoryMode = false;
  std::int64_t reducedBufferLines = 0;
  std::int64_t positionTableSize = 0;
  bool reducedBufferReady = false;
  bool linePositionMode = false;
};

}  // namespace mavrino::program
