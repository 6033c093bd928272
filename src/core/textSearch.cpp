/*
 * Finds a pattern in text at two levels. The constructor folds the pattern for exact comparison
 * and also splits it into runs of visible ASCII with gaps between them. scan uses the longest run,
 * the anchor, to pass quickly over raw bytes and stop where the pattern may stand; find decodes a
 * line and decides on code points, giving byte spans. The searching methods are const and only
 * read what the constructor prepared. The raw check is looser than find, so a hit of scan is a
 * candidate, not a match.
 */
#include "core/textSearch.h"

#include <algorithm>
#include <cstring>

#include "core/glibCalls.h"
#include "core/text.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace mavrino::core {

namespace {

// A code point, folded if case is ignored, with the byte offset where it begins, so that a match
// over code points can be given back in bytes.
struct Decoded {
  char32_t cp;
  std::size_t at;
};

// One code point of UTF-8 at i, and its size; a stray byte stands for
// itself as a code point no pattern holds.
char32_t decodeAt(std::string_view s, std::size_t i, std::size_t& size) {
  auto lead = static_cast<unsigned char>(s[i]);
  size = utf8SequenceLength(lead);
  if (size == 1 || i + size > s.size()) {
    size = 1;
    // Values from 0x110000 lie above Unicode, so a stray byte equals no real character: 0xE9 gives
    // 0x1100E9. The same stray byte in pattern and line still compares equal.
    return lead < 0x80 ? lead : 0x110000u + lead;
  }
  // Leaves the payload bits of the lead byte: 0x1F for size 2, 0x0F for 3, 0x07 for 4.
  char32_t cp = lead & (0x7F >> size);
  for (std::size_t k = 1; k < size; ++k) {
    if (!isUtf8Continuation(s[i + k])) {
      size = 1;
      return 0x110000u + lead;
    }
    cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  }
  return cp;
}

bool isUpper(char32_t cp) {
  // The bound keeps the values of stray bytes away from the GLib calls. Title case letters count
  // as capitals.
  return cp < 0x110000u && (g_unichar_isupper(cp) || g_unichar_istitle(cp));
}

bool isVisibleAscii(char c) {
  // Holds for signed and unsigned char: a byte from 0x80 up fails either the first or the second
  // test.
  return c > ' ' && c < 0x7F;
}

// A byte that shows as a blank or as a character other than visible
// ASCII, within one line.
bool isGapByte(char c) {
  return !isVisibleAscii(c) && c != '\r' && c != '\n';
}

bool isAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Higher is rarer in mail and news text.
int rarity(char c) {
  // Most frequent first, so the index is the rarity: e is 0, z is 25. All 26 letters are in it, so
  // find always succeeds.
  static constexpr std::string_view common = "etaoinsrhldcumfpgwybvkxjqz";
  if (isAsciiLetter(c)) {
    auto at = common.find(static_cast<char>(c | 0x20));
    return static_cast<int>(at) + (c >= 'A' && c <= 'Z' ? 10 : 0);
  }
  if (c == '.' || c == ',' || c == '-' || c == ':') return 8;
  return 30;
}

}  // namespace

char32_t foldCase(char32_t cp) {
  if (cp >= 0x110000u) return cp;
  auto lower = static_cast<char32_t>(g_unichar_tolower(cp));
  // Kelvin sign and dotted capital I would turn into ASCII letters; the
  // raw scan looks for ASCII letters as ASCII only, so they stay apart.
  if (cp >= 0x80 && lower < 0x80) return cp;
  return lower;
}

SearchPattern::SearchPattern(std::string_view text) : text_(text) {
  std::vector<char32_t> points;
  for (std::size_t i = 0, size = 0; i < text.size(); i += size)
    points.push_back(decodeAt(text, i, size));
  // One capital in the pattern makes the search exact: "mail" also finds "Mail", but "Mail" does
  // not find "mail".
  ignoreCase_ = std::none_of(points.begin(), points.end(), isUpper);
  for (char32_t cp : points) folded_ += ignoreCase_ ? foldCase(cp) : cp;

  // The runs of visible ASCII characters; the anchor is the longest.
  std::string run;
  Gap between;
  // The extra step at i == text.size() closes a run that reaches the end. Example: "ab  cdé" gives
  // the runs "ab" and "cd", one gap of 2 blanks and a trailing gap of 1 other; the anchor is "ab",
  // as a later run must be longer to replace it.
  for (std::size_t i = 0, size = 0; i <= text.size(); i += size) {
    size = 1;
    bool visible = i < text.size() && isVisibleAscii(text[i]);
    if (visible) {
      run += text[i];
      continue;
    }
    // between holds what stood before this run: the leading gap if it is the first, else the gap
    // after the previous run. So gaps_[j] lies between runs_[j] and runs_[j + 1].
    if (!run.empty()) {
      (runs_.empty() ? leadGap_ : gaps_.emplace_back()) = between;
      if (run.size() > anchor_.size()) {
        anchor_ = run;
        // The run is added just below, so the present size is its index.
        anchorRun_ = runs_.size();
      }
      runs_.push_back(run);
      run.clear();
      between = Gap{};
    }
    if (i < text.size()) {
      // Sets size to the whole sequence, so a character of several bytes counts once.
      decodeAt(text, i, size);
      ++(text[i] == ' ' ? between.blanks : between.others);
    }
  }
  if (!runs_.empty()) trailGap_ = between;
  for (std::size_t i = 0; i < anchor_.size(); ++i)
    if (rarity(anchor_[i]) > rarity(anchor_[probe1_])) probe1_ = i;
  // Starts on another position than probe1_ where there is one. In "quiet" probe1_ is 0 (q);
  // probe2_ starts at 4 (t) and moves to 1 (u), the next rarest.
  probe2_ = probe1_ == 0 ? anchor_.size() - 1 : 0;
  for (std::size_t i = 0; i < anchor_.size(); ++i)
    if (i != probe1_ && rarity(anchor_[i]) > rarity(anchor_[probe2_])) probe2_ = i;
  // Undoes the wrapped size() - 1 of an empty anchor.
  if (anchor_.empty()) probe2_ = 0;
}

SearchPattern::RowMatches SearchPattern::findInRows(
    const std::vector<std::string_view>& rows) const {
  RowMatches out;
  out.covered.resize(rows.size());
  out.begins.assign(rows.size(), false);
  std::string text;
  std::vector<std::size_t> starts;
  for (std::string_view row : rows) {
    // Rows are joined by one blank, so a match can run across a row's end. Rows "foo" and "bar"
    // give starts 0 and 4; the span 0 to 7 covers 0 to 3 in both, and only the first row is marked
    // as its beginning.
    if (!starts.empty()) text += ' ';
    starts.push_back(text.size());
    text.append(row);
  }
  for (const Span& span : find(text)) {
    // The row the match begins in: the last one that starts at or before it.
    auto first = std::upper_bound(starts.begin(), starts.end(), span.begin) - starts.begin() - 1;
    out.begins[static_cast<std::size_t>(first)] = true;
    for (auto r = static_cast<std::size_t>(first); r < rows.size() && starts[r] < span.end; ++r) {
      const std::size_t begin = std::max(span.begin, starts[r]) - starts[r];
      const std::size_t end = std::min(span.end, starts[r] + rows[r].size()) - starts[r];
      // An empty piece arises for an empty row or where the match has only the joining blank after
      // this row, and is dropped.
      if (begin < end) out.covered[r].push_back({begin, end});
    }
  }
  return out;
}

std::vector<SearchPattern::Span> SearchPattern::find(std::string_view line) const {
  std::vector<Span> spans;
  if (folded_.empty()) return spans;
  std::vector<Decoded> points;
  for (std::size_t i = 0, size = 0; i < line.size(); i += size) {
    char32_t cp = decodeAt(line, i, size);
    points.push_back({ignoreCase_ ? foldCase(cp) : cp, i});
  }
  const std::size_t m = folded_.size();
  // Written as a sum, since points.size() - m would wrap on a line shorter than the pattern.
  for (std::size_t k = 0; k + m <= points.size();) {
    std::size_t j = 0;
    while (j < m && points[k + j].cp == folded_[j]) ++j;
    if (j < m) {
      ++k;
      continue;
    }
    // Ends where the next code point begins, so the last character is covered with all its bytes:
    // "é" in "aéb" gives 1 to 3.
    spans.push_back({points[k].at, k + m < points.size() ? points[k + m].at : line.size()});
    // Matches do not overlap: "aa" in "aaaa" gives two.
    k += m;
  }
  return spans;
}

bool SearchPattern::occursIn(std::string_view line) const {
  return !find(line).empty();
}

bool SearchPattern::rawFormAround(const char* at, const char* lowest, const char* limit) const {
  auto same = [&](const char* p, const std::string& r) {
    for (std::size_t k = 0; k < r.size(); ++k) {
      // When case is ignored the pattern's ASCII letters are all lower case, so setting this bit
      // in the raw byte makes both cases equal. Other characters must match exactly.
      const char bit = ignoreCase_ && isAsciiLetter(r[k]) ? 0x20 : 0;
      if (static_cast<char>(p[k] | bit) != r[k]) return false;
    }
    return true;
  };
  // Whether raw bytes between two runs may show as the pattern's gap: each
  // blank and TAB gives blanks (a TAB up to 8, a NUL may show as one), each
  // other byte is a character or part of one of at most four bytes.
  struct Count {
    // nuls are counted among others too, so bytes() leaves them out.
    std::size_t spaces = 0, tabs = 0, others = 0, nuls = 0;
    std::size_t bytes() const { return spaces + tabs + others; }
    void add(char c) {
      if (c == ' ')
        ++spaces;
      else if (c == '\t')
        ++tabs;
      else
        ++others, nuls += c == '\0';
    }
    // A gap at an end of the pattern may run on past the match.
    bool startsAs(const Gap& g) const {
      // Only the kind of byte is checked, not the number.
      return (g.blanks == 0 || spaces + tabs + nuls > 0) && (g.others == 0 || others > 0);
    }
    bool fits(const Gap& g) const {
      // Example: a gap of 5 blanks fits one TAB, as 1 <= 5 <= 8; a gap of one "é" fits its two
      // bytes, as 1 <= 2 <= 4.
      return bytes() > 0 && g.others <= others && spaces + tabs <= g.blanks &&
             g.blanks <= spaces + 8 * tabs + nuls && others - nuls <= 4 * g.others;
    }
  };
  // The anchor itself has been compared by scan; from its end the walk goes right, run by run.
  const char* q = at + runs_[anchorRun_].size();
  for (std::size_t j = anchorRun_ + 1; j < runs_.size(); ++j) {
    const Gap& gap = gaps_[j - 1];
    // A pattern blank stands for at most one raw byte and another character for at most four, so 1
    // blank and 1 other allow 5.
    const std::size_t most = gap.blanks + 4 * gap.others;
    Count count;
    while (q < limit && isGapByte(*q) && count.bytes() <= most) count.add(*q++);
    if (!count.fits(gap)) return false;
    // The room is checked first, as same reads the full length of the run.
    if (limit - q < static_cast<std::ptrdiff_t>(runs_[j].size()) || !same(q, runs_[j]))
      return false;
    q += runs_[j].size();
  }
  if (!trailGap_.empty()) {
    Count count;
    for (const char* p = q; p < limit && isGapByte(*p) && count.bytes() <= trailGap_.most(); ++p)
      count.add(*p);
    if (!count.startsAs(trailGap_)) return false;
  }
  // Back to the anchor's start for the same walk to the left, where each gap is read backwards
  // before its run.
  q = at;
  for (std::size_t j = anchorRun_; j-- > 0;) {
    const Gap& gap = gaps_[j];
    const std::size_t most = gap.blanks + 4 * gap.others;
    Count count;
    while (q > lowest && isGapByte(q[-1]) && count.bytes() <= most) count.add(*--q);
    if (!count.fits(gap)) return false;
    if (q - lowest < static_cast<std::ptrdiff_t>(runs_[j].size())) return false;
    q -= runs_[j].size();
    if (!same(q, runs_[j])) return false;
  }
  if (!leadGap_.empty()) {
    Count count;
    for (const char* p = q; p > lowest && isGapByte(p[-1]) && count.bytes() <= leadGap_.most(); --p)
      count.add(p[-1]);
    if (!count.startsAs(leadGap_)) return false;
  }
  return true;
}

const char* SearchPattern::scan(const char* from, const char* to, const char* limit,
                                const char* before) const {
  if (from >= to) return nullptr;
  // Without visible ASCII there is nothing to scan for, so any position is a candidate.
  if (anchor_.empty()) return from;
  const std::size_t m = anchor_.size();
  if (limit - from < static_cast<std::ptrdiff_t>(m)) return nullptr;
  // One past the last start: the anchor must begin before to but may reach up to limit. With 10
  // bytes left and an anchor of 3, starts 0 to 7 remain.
  const char* end = std::min(to, limit - m + 1);
  const char* a = anchor_.data();
  auto caseBit = [&](char c) -> unsigned char {
    return ignoreCase_ && isAsciiLetter(c) ? 0x20 : 0;
  };
  // Lets the walk to the left see bytes ahead of from, which a pattern whose anchor is not its
  // beginning may need.
  const char* lowest = before != nullptr && before < from ? before : from;
  auto matchesAt = [&](const char* p) {
    for (std::size_t k = 0; k < m; ++k)
      if (static_cast<char>(p[k] | static_cast<char>(caseBit(a[k]))) != a[k]) return false;
    // A single run without gaps is the whole pattern, so the anchor alone settles it. The pointer
    // scan returns is the anchor's place, not the pattern's beginning.
    return (runs_.size() == 1 && leadGap_.empty() && trailGap_.empty()) ||
           rawFormAround(p, lowest, limit);
  };
  const char* p = from;
#if defined(__SSE2__)
  const char c1 = a[probe1_], c2 = a[probe2_];
  const __m128i want1 = _mm_set1_epi8(c1), want2 = _mm_set1_epi8(c2);
  const __m128i bit1 = _mm_set1_epi8(static_cast<char>(caseBit(c1)));
  const __m128i bit2 = _mm_set1_epi8(static_cast<char>(caseBit(c2)));
  // Tests 16 starts at once on two rare characters. The loads stay below limit: the last start is
  // at most limit - m and a probe adds at most m - 1.
  for (; p + 16 <= end; p += 16) {
    __m128i b1 = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + probe1_)), bit1);
    __m128i b2 = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + probe2_)), bit2);
    auto mask = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(b1, want1), _mm_cmpeq_epi8(b2, want2))));
    while (mask != 0) {
      // Bit k stands for the start p + k; taking the lowest bit first returns the earliest
      // candidate.
      const char* q = p + __builtin_ctz(mask);
      if (matchesAt(q)) return q;
      mask &= mask - 1;
    }
  }
#endif
  // Takes the fewer than 16 starts left over, or all of them without SSE2.
  for (; p < end; ++p)
    if (matchesAt(p)) return p;
  return nullptr;
}

}  // namespace mavrino::core
