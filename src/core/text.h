// How bytes from outside become screen glyphs: a whole unit (a line, a name)
// is UTF-8 when all its bytes are valid UTF-8, else code page 437 byte by
// byte. Control codes never reach the terminal: they become glyphs.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace mavrino::core {

enum class Charset { Utf8, Cp437 };

bool isValidUtf8(std::string_view bytes);
inline Charset charsetOf(std::string_view bytes) {
  return isValidUtf8(bytes) ? Charset::Utf8 : Charset::Cp437;
}

// The glyph of one code page 437 byte (NUL is a blank).
char32_t cp437Glyph(unsigned char byte);
// The code points to show for a text, controls replaced by glyphs.
std::u32string decodeForDisplay(std::string_view bytes, Charset charset);
inline std::u32string decodeForDisplay(std::string_view bytes) {
  return decodeForDisplay(bytes, charsetOf(bytes));
}

// The text as the screen shows it, in UTF-8: for whatever prints text of a
// file outside the screen (standard output, messages), so that no control
// code of the file reaches a terminal or a pipe.
// Bidi controls and the other invisible format characters are left out
// (a joiner inside an emoji sequence stays), so no text can disguise itself.
std::string printableText(std::string_view bytes);
// Invisible format characters that can disguise text: bidi embeddings,
// overrides, isolates and marks, zero-width spaces and joiners, the BOM.
bool isDisguisingFormat(char32_t cp);
// The text without them, but for U+200D between two parts of an emoji.
std::u32string withoutDisguise(std::u32string text);

// Screen columns of one code point: 0 for combining marks, 2 for wide ones.
int glyphWidth(char32_t cp);
std::size_t displayWidth(std::string_view text, Charset charset);
inline std::size_t displayWidth(std::string_view text) {
  return displayWidth(text, charsetOf(text));
}
// The longest prefix of the text (as bytes) that fits in the given columns.
std::string cutToWidth(std::string_view text, std::size_t columns, Charset charset);
inline std::string cutToWidth(std::string_view text, std::size_t columns) {
  return cutToWidth(text, columns, charsetOf(text));
}
// The longest end of the text, in whole characters, that fits in the columns.
std::string lastColumns(std::string_view text, std::size_t columns);
// Pads with blanks (or cuts) to exactly the given columns.
std::string padToWidth(std::string_view text, std::size_t columns);
// TAB becomes blanks up to the next multiple of 8 columns.
std::string expandTabs(std::string_view line);
std::string expandTabs(std::string_view line, Charset charset);
// The display width of expandTabs(line, charset), counted in one walk over
// the bytes without copying or decoding them into a string.
std::size_t expandedWidth(std::string_view line, Charset charset);

// Stepping through UTF-8 text by characters.
inline bool isUtf8Continuation(char byte) {
  return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}
// The bytes of the sequence a lead byte begins: 2, 3 or 4, else 1.
std::size_t utf8SequenceLength(unsigned char lead);
// The characters of a text: UTF-8 sequences when the whole text is UTF-8,
// else one byte each.
std::vector<std::string> splitCharacters(std::string_view text);
// Where the character before `end` begins: back over continuation bytes to
// the byte they follow.
std::size_t previousCharacterStart(std::string_view text, std::size_t end);
// The next character's start after the one at i (i + 1 and on over the
// continuation bytes).
std::size_t nextCharacterStart(std::string_view text, std::size_t i);

// Encodes one code point as UTF-8.
void appendUtf8(std::string& out, char32_t cp);
// ASCII-only case folding.
std::string toLowerAscii(std::string_view s);
std::string toUpperAscii(std::string_view s);
bool equalsIgnoreCase(std::string_view a, std::string_view b);
// Blanks (only character 32) removed from both ends, or from one.
std::string trimBlanks(std::string_view s);
std::string trimLeft(std::string_view s);
std::string trimRight(std::string_view s);

}  // namespace mavrino::core
