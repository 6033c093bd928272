/*
 * Edits a line held as a list of characters, with the cursor as an index into that list. A key is
 * tried as Enter, Backspace, a cursor key and then typed text, and the outcome tells the caller
 * whether to redraw. In a form field the cursor may stand past the end of the text, so it is
 * clamped or compared with the size before it indexes the list.
 */
#include "core/LineEdit.h"

#include <algorithm>

#include "core/keys.h"
#include "core/text.h"

namespace mavrino::core {

LineEdit::LineEdit(std::string_view text, LineEditOptions options)
    : options_(options), chars_(splitCharacters(text)), cursor_(chars_.size()) {}

LineEdit::Outcome LineEdit::handle(const Key& key) {
  if (key == key::Enter) return Outcome::Enter;
  if (key == key::Backspace) return backspace();
  if (key.isExtended()) {
    if (options_.appendOnly) return Outcome::Unchanged;
    if (key == key::Left) {
      if (cursor_ == 0) return Outcome::Unchanged;
      --cursor_;
      return Outcome::Changed;
    }
    if (key == key::Right) return right();
    if (key == key::Del) return deleteKey();
    return Outcome::Unchanged;
  }
  return takes(key) ? insert(key.bytes()) : Outcome::Unchanged;
}

bool LineEdit::takes(const Key& key) const {
  if (key.empty()) return false;
  auto first = static_cast<unsigned char>(key.first());
  bool refused = options_.refused.find(key.first()) != std::string_view::npos;
  if (options_.visibleAsciiOnly)
    return key.bytes().size() == 1 && first >= 33 && first <= 126 && !refused;
  return first >= 32 && first != 0x7f && !refused;
}

// The limit counts bytes, so with 199 of 200 used a two-byte character is refused whole.
LineEdit::Outcome LineEdit::insert(std::string_view character) {
  if (text().size() + character.size() > options_.maxBytes) return Outcome::Unchanged;
  std::size_t at = std::min(cursor_, chars_.size());
  std::string c = options_.upperCase ? toUpperAscii(character) : std::string(character);
  chars_.insert(chars_.begin() + static_cast<std::ptrdiff_t>(at), std::move(c));
  ++cursor_;
  return Outcome::Changed;
}

LineEdit::Outcome LineEdit::backspace() {
  if (cursor_ == 0) return Outcome::Unchanged;
  if (options_.appendOnly) {
    // The last character as the text's bytes say, whatever keys made it.
    std::string all = text();
    // Two keys of one byte each may together form one UTF-8 character, so the bytes are joined,
    // cut and split again, and the cursor is set from the new count.
    std::size_t keep = previousCharacterStart(all, all.size());
    chars_ = splitCharacters(all.substr(0, keep));
    cursor_ = chars_.size();
    return Outcome::Changed;
  }
  // A form field's cursor past the end moves back even over nothing.
  if (cursor_ - 1 < chars_.size())
    chars_.erase(chars_.begin() + static_cast<std::ptrdiff_t>(cursor_ - 1));
  --cursor_;
  return Outcome::Changed;
}

LineEdit::Outcome LineEdit::deleteKey() {
  if (options_.fieldCursorLimit == 0) {
    if (cursor_ >= chars_.size()) return Outcome::Unchanged;
    chars_.erase(chars_.begin() + static_cast<std::ptrdiff_t>(cursor_));
    return Outcome::Changed;
  }
  // In a form field holding abcd with the cursor at 2, c goes and the cursor steps back to 1. At 0
  // the first character goes and the cursor stays; past the end it is just pulled back to the end.
  if (cursor_ == 0) {
    if (!chars_.empty()) chars_.erase(chars_.begin());
  } else if (cursor_ >= chars_.size()) {
    cursor_ = chars_.size();
  } else {
    chars_.erase(chars_.begin() + static_cast<std::ptrdiff_t>(cursor_));
    --cursor_;
  }
  return Outcome::Changed;
}

LineEdit::Outcome LineEdit::right() {
  std::size_t limit = options_.fieldCursorLimit != 0 ? options_.fieldCursorLimit : chars_.size();
  if (cursor_ >= limit) return Outcome::Unchanged;
  ++cursor_;
  return Outcome::Changed;
}

std::string LineEdit::text() const {
  return text(0, chars_.size());
}

std::string LineEdit::text(std::size_t from, std::size_t to) const {
  std::string out;
  for (std::size_t i = from; i < chars_.size() && i < to; ++i) out += chars_[i];
  return out;
}

std::size_t LineEdit::cursorColumns() const {
  std::size_t inText = std::min(cursor_, chars_.size());
  // The charset is judged from the whole text, as the part before the cursor may look like another
  // one. With abc and the cursor at 5 the result is 3 + 2 = 5.
  return displayWidth(text(0, inText), charsetOf(text())) + (cursor_ - inText);
}

}  // namespace mavrino::core
