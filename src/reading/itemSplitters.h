// The two ways a mail or news file is cut into items during the reading
// pass: News/Mail ends an item at a line of a single period; poor-format
// mail starts one at each new complete set of header lines.
#pragma once
#include <cstdint>
#include <string_view>

#include "core/namespaces.h"
#include "mail/mboxPass.h"
#include "reading/headerRecord.h"
#include "reading/passTables.h"

namespace mavrino::reading {

// Working fields of one reading pass.
struct ReadingPass {
  HeaderLines header;
  std::int64_t fieldCount = 0;
  int headerDone = 0;
  int firstHeaderSeen = 0;
  std::int64_t blankRun = 0;
  std::int64_t lastBlankPos = 1;
  // Where the current line begins (from 1): a kept header line's position.
  std::int64_t lineStart = 1;
  // Whether the current line has nothing to decode, when known (-1: not).
  std::int8_t linePlain = -1;
  // Poor-format mail: the first header line counted since the last complete
  // set (0 for none), and the position after the line that completed it.
  std::int64_t setStart = 0;
  std::int64_t lastSetEnd = 0;
  // The kept field that a folded line goes on with (News/Mail); a member,
  // not a pointer, so the pass can be copied and moved.
  std::string HeaderLines::*lastField = nullptr;
};

// One line of the source; `positionAfter` is where the next line begins (from 1).
// News/Mail keeps only where its header lines stand; poor-format mail also
// decodes and formats them, since later lines are compared with the forms.
void splitNewsMail(PassTables& tables, ReadingPass& pass, std::string_view line,
                   std::int64_t positionAfter);
void splitPoorFormat(PassTables& tables, const mail::Fallback& fallback, ReadingPass& pass,
                     std::string_view line, std::int64_t positionAfter);

// An mbox source read as News/Mail: every line whole, `start` its position
// (from 1). Items begin at postmarks; period lines are text.
void splitMbox(PassTables& tables, mail::MboxPass& pass, std::string_view line, std::int64_t start);
// A folder's messages as one source: an item begins where the stream says
// (`begins`), whatever the line holds, and nowhere else.
void splitGiven(PassTables& tables, mail::MboxPass& pass, std::string_view line, std::int64_t start,
                bool begins);
// The last message has no terminator: its record is written at the end.
void finishMbox(PassTables& tables, mail::MboxPass& pass);

}  // namespace mavrino::reading
