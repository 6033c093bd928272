/*
 * Turns bytes of unknown encoding into code points, glyphs and column counts, and back into UTF-8.
 * The charset is judged once for a whole text and then handed on, because a piece taken alone
 * could be judged differently. Display, width, cutting and tab expansion go through the strict
 * decodeUtf8 and through displayable, so a control code is measured as the glyph that stands for
 * it. The stepping functions look only at continuation bits and so expect text already known to be
 * UTF-8. Nothing is kept between calls.
 */
#include "core/text.h"

#include <array>

#include "codePointWidth.h"

namespace mavrino::core {

namespace {

// Code page 437 as Unicode; 0-31 and 127 are the glyphs the PC shows for them.
constexpr std::array<char32_t, 256> cp437 = {
    U' ',      U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC',
    U' ',      U'!',      U'"',      U'#',      U'$',      U'%',      U'&',      U'\'',
    U'(',      U')',      U'*',      U'+',      U',',      U'-',      U'.',      U'/',
    U'0',      U'1',      U'2',      U'3',      U'4',      U'5',      U'6',      U'7',
    U'8',      U'9',      U':',      U';',      U'<',      U'=',      U'>',      U'?',
    U'@',      U'A',      U'B',      U'C',      U'D',      U'E',      U'F',      U'G',
    U'H',      U'I',      U'J',      U'K',      U'L',      U'M',      U'N',      U'O',
    U'P',      U'Q',      U'R',      U'S',      U'T',      U'U',      U'V',      U'W',
    U'X',      U'Y',      U'Z',      U'[',      U'\\',     U']',      U'^',      U'_',
    U'`',      U'a',      U'b',      U'c',      U'd',      U'e',      U'f',      U'g',
    U'h',      U'i',      U'j',      U'k',      U'l',      U'm',      U'n',      U'o',
    U'p',      U'q',      U'r',      U's',      U't',      U'u',      U'v',      U'w',
    U'x',      U'y',      U'z',      U'{',      U'|',      U'}',      U'~',      U'\u2302',
    U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7',
    U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF', U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5',
    U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4', U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9',
    U'\u00FF', U'\u00D6', U'\u00DC', U'\u00A2', U'\u00A3', U'\u00A5', U'\u20A7', U'\u0192',
    U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA',
    U'\u00BF', U'\u2310', U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB',
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556',
    U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C', U'\u255B', U'\u2510',
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F',
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',
    U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B',
    U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580',
    U'\u03B1', U'\u00DF', U'\u0393', U'\u03C0', U'\u03A3', U'\u03C3', U'\u00B5', U'\u03C4',
    U'\u03A6', U'\u0398', U'\u03A9', U'\u03B4', U'\u221E', U'\u03C6', U'\u03B5', U'\u2229',
    U'\u2261', U'\u00B1', U'\u2265', U'\u2264', U'\u2320', U'\u2321', U'\u00F7', U'\u2248',
    U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u207F', U'\u00B2', U'\u25A0', U' ',
};

// Decodes one UTF-8 sequence at i; returns its length, 0 when invalid.
std::size_t decodeUtf8(std::string_view s, std::size_t i, char32_t& cp) {
  // Needs i below s.size(). On a 0 return cp may hold a half-built value, so callers test the
  // length first. Example: C3 A9 gives n = 2 and cp = 3, then (3 << 6) | 0x29 = 0xE9.
  auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
  unsigned char c = b(0);
  if (c < 0x80) {
    cp = c;
    return 1;
  }
  std::size_t n;
  char32_t min;
  // 0xC0 and 0xC1 are left out because they could only begin overlong forms of ASCII; above 0xF4 a
  // sequence would pass U+10FFFF.
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2, cp = c & 0x1F, min = 0x80;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3, cp = c & 0x0F, min = 0x800;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4, cp = c & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is invalid; this test must come before the loop
  // reads its bytes.
  if (i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    if ((b(k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b(k) & 0x3F);
  }
  // The minimum catches overlong forms the lead byte lets through: E0 80 80 decodes to 0, below
  // 0x800. Surrogates are no characters in UTF-8.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

// Codes below 32 and 127 take their code page 437 glyph, with 0 as a blank. The controls 0x80 to
// 0x9F have no glyph there to borrow, since the table's upper half holds ordinary characters, so
// they show as a question mark.
char32_t displayable(char32_t cp) {
  if (cp < 32 || cp == 127) return cp437[cp];
  if (cp >= 0x80 && cp <= 0x9F) return U'?';
  return cp;
}

}  // namespace

bool isValidUtf8(std::string_view bytes) {
  char32_t cp;
  for (std::size_t i = 0; i < bytes.size();) {
    // ASCII bytes skip the decoder. An empty text falls through the loop and counts as valid.
    if (static_cast<unsigned char>(bytes[i]) < 0x80) {
      ++i;
      continue;
    }
    std::size_t n = decodeUtf8(bytes, i, cp);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

char32_t cp437Glyph(unsigned char byte) {
  return cp437[byte];
}

std::u32string decodeForDisplay(std::string_view bytes, Charset charset) {
  std::u32string out;
  // Enough for either charset, as each code point uses up at least one byte.
  out.reserve(bytes.size());
  if (charset == Charset::Cp437) {
    for (unsigned char c : bytes) out.push_back(cp437[c]);
    return out;
  }
  for (std::size_t i = 0; i < bytes.size();) {
    char32_t cp;
    std::size_t n = decodeUtf8(bytes, i, cp);
    if (n == 0) {  // only reached when the caller forced UTF-8 on bad bytes
      out.push_back(cp437[static_cast<unsigned char>(bytes[i])]);
      // Only the one byte is passed over, so decoding resumes at the next byte that begins a valid
      // sequence.
      ++i;
      continue;
    }
    out.push_back(displayable(cp));
    i += n;
  }
  return out;
}

bool isDisguisingFormat(char32_t cp) {
  // The range from 0x200B to 0x200F includes the joiner U+200D, which withoutDisguise has to let
  // back in for emoji.
  return cp == 0x00AD || cp == 0x061C || cp == 0x180E || (cp >= 0x200B && cp <= 0x200F) ||
         (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2060 && cp <= 0x2064) ||
         (cp >= 0x2066 && cp <= 0x2069) || cp == 0xFEFF || (cp >= 0xFFF9 && cp <= 0xFFFB);
}

namespace {

// A code point an emoji sequence is made of, which U+200D may join.
bool emojiPart(char32_t cp) {
  // U+FE0F counts as a part because it can stand right before a joiner, as in a heart, U+FE0F,
  // U+200D and fire.
  return cp >= 0x1F000 || (cp >= 0x2600 && cp <= 0x27BF) || cp == 0xFE0F ||
         (cp >= 0x2190 && cp <= 0x21FF) || (cp >= 0x2B00 && cp <= 0x2BFF);
}

}  // namespace

std::u32string withoutDisguise(std::u32string text) {
  std::u32string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t cp = text[i];
    if (isDisguisingFormat(cp)) {
      // The left neighbour is the last character kept, the right one comes from the input. Of two
      // joiners between two emoji the first is dropped, as a joiner follows it, and the second
      // stays.
      bool joins = cp == 0x200D && !out.empty() && emojiPart(out.back()) && i + 1 < text.size() &&
                   emojiPart(text[i + 1]);
      if (!joins) continue;
    }
    out.push_back(cp);
  }
  return out;
}

std::string printableText(std::string_view bytes) {
  // Printable ASCII needs no change and is returned without decoding. TAB and line breaks are not
  // plain: they become glyphs too, so callers pass one line at a time if they want to keep the
  // breaks.
  bool plain = true;
  for (unsigned char c : bytes) plain = plain && c >= 32 && c < 127;
  if (plain) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 2);
  for (char32_t cp : withoutDisguise(decodeForDisplay(bytes))) appendUtf8(out, cp);
  return out;
}

int glyphWidth(char32_t cp) {
  return unicode::codePointWidth(cp);
}

std::size_t displayWidth(std::string_view text, Charset charset) {
  // Each byte is one glyph in one column here, controls included.
  if (charset == Charset::Cp437) return text.size();
  std::size_t w = 0;
  for (char32_t cp : decodeForDisplay(text, charset)) w += glyphWidth(cp);
  return w;
}

std::string cutToWidth(std::string_view text, std::size_t columns, Charset charset) {
  // substr stops at the end of the text, so a text shorter than the columns comes back whole.
  if (charset == Charset::Cp437) return std::string(text.substr(0, columns));
  std::size_t w = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    char32_t cp;
    std::size_t n = decodeUtf8(text, i, cp);
    if (n == 0) n = 1, cp = U'?';
    int gw = glyphWidth(displayable(cp));
    // Stops at the first character that does not fit: with 3 columns and two wide characters only
    // the first is kept, as 2 + 2 > 3. Marks of width 0 after the last fitting character still
    // come along.
    if (w + gw > columns) break;
    w += gw;
    i += n;
  }
  return std::string(text.substr(0, i));
}

std::string lastColumns(std::string_view text, std::size_t columns) {
  // Fixed for the whole text: a tail of a code page 437 text may be valid UTF-8 by itself, and
  // judging it anew would change its width midway.
  Charset cs = charsetOf(text);
  std::size_t start = 0;
  while (start < text.size() && displayWidth(text.substr(start), cs) > columns) {
    start = cs == Charset::Utf8 ? nextCharacterStart(text, start) : start + 1;
  }
  return std::string(text.substr(start));
}

std::string padToWidth(std::string_view text, std::size_t columns) {
  Charset cs = charsetOf(text);
  std::string out = cutToWidth(text, columns, cs);
  // The cut text is never wider than the columns, so the subtraction cannot wrap. If a wide
  // character was cut at the edge, a blank fills its column.
  out.append(columns - displayWidth(out, cs), ' ');
  return out;
}

std::string expandTabs(std::string_view line) {
  // Looked for first, so a line without TAB is not scanned for its charset.
  if (line.find('\t') == std::string_view::npos) return std::string(line);
  return expandTabs(line, charsetOf(line));
}

std::string expandTabs(std::string_view line, Charset cs) {
  if (line.find('\t') == std::string_view::npos) return std::string(line);
  std::string out;
  std::size_t column = 0;
  std::size_t start = 0;
  // Runs one step past the end, so the piece after the last TAB is added as well.
  for (std::size_t i = 0; i <= line.size(); ++i) {
    if (i < line.size() && line[i] != '\t') continue;
    std::string_view piece = line.substr(start, i - start);
    out.append(piece);
    column += displayWidth(piece, cs);
    if (i < line.size()) {
      // A TAB gives at least one blank: in "ab\tc" column 2 goes to 8 with 6 blanks, and a TAB at
      // column 8 goes on to 16.
      std::size_t next = (column / 8 + 1) * 8;
      out.append(next - column, ' ');
      column = next;
    }
    start = i + 1;
  }
  return out;
}

std::size_t expandedWidth(std::string_view line, Charset cs) {
  std::size_t column = 0;
  for (std::size_t i = 0; i < line.size();) {
    auto c = static_cast<unsigned char>(line[i]);
    // Tested before the charset, since in code page 437 a TAB would otherwise count as a glyph of
    // one column.
    if (c == '\t') {
      column = (column / 8 + 1) * 8;
      ++i;
    } else if (cs == Charset::Cp437 || (c >= 0x20 && c < 0x7F)) {
      ++column;
      ++i;
    } else {
      char32_t cp;
      std::size_t n = decodeUtf8(line, i, cp);
      // A bad byte under a forced UTF-8 shows as its code page 437 glyph.
      column += static_cast<std::size_t>(glyphWidth(n == 0 ? cp437[c] : displayable(cp)));
      i += n == 0 ? 1 : n;
    }
  }
  return column;
}

void appendUtf8(std::string& out, char32_t cp) {
  // Expects a code point up to 0x10FFFF and does not check for surrogates. Example: U+2022 gives
  // E2 80 A2.
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string toLowerAscii(std::string_view s) {
  std::string out(s);
  // Bytes from 0x80 up are left alone, so UTF-8 sequences and the length stay as they are.
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string toUpperAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
  // Folding keeps the length, so texts of different size cannot be equal and are not copied.
  return a.size() == b.size() && toLowerAscii(a) == toLowerAscii(b);
}

std::string trimLeft(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  return std::string(s.substr(i));
}

std::string trimRight(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return std::string(s.substr(0, n));
}

std::string trimBlanks(std::string_view s) {
  // The temporary string of trimRight lives until trimLeft has copied its part.
  return trimLeft(trimRight(s));
}

std::size_t utf8SequenceLength(unsigned char lead) {
  // Judges the lead byte alone; the caller checks that the rest is there and is made of
  // continuation bytes.
  if (lead >= 0xC0 && lead < 0xE0) return 2;
  if (lead >= 0xE0 && lead < 0xF0) return 3;
  if (lead >= 0xF0 && lead < 0xF8) return 4;
  return 1;
}

std::vector<std::string> splitCharacters(std::string_view text) {
  std::vector<std::string> out;
  // One invalid sequence makes every byte of the text a character of its own, valid sequences
  // included.
  if (!isValidUtf8(text)) {
    for (char c : text) out.emplace_back(1, c);
    return out;
  }
  for (std::size_t i = 0; i < text.size();) {
    std::size_t next = nextCharacterStart(text, i);
    out.emplace_back(text.substr(i, next - i));
    i = next;
  }
  return out;
}

std::size_t previousCharacterStart(std::string_view text, std::size_t end) {
  if (end == 0) return 0;
  // Needs end within the text. Example: in 61 C3 A9 with end 3, n starts at 2, a continuation
  // byte, and goes back to 1.
  std::size_t n = end - 1;
  while (n > 0 && isUtf8Continuation(text[n])) --n;
  return n;
}

std::size_t nextCharacterStart(std::string_view text, std::size_t i) {
  // Moves at least one byte, so a loop over the text ends even on a stray continuation byte.
  ++i;
  while (i < text.size() && isUtf8Continuation(text[i])) ++i;
  return i;
}

}  // namespace mavrino::core
