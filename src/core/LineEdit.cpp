#include "core/LineEdit.h"

#include <algorithm>

#include "core/keys.h"
#include "core/text.h"

LineEdit::LineEdit(std::string_view text, LineEditOptions options)
    : options_(options), chars_(splitCharacters(text)), cursor_(chars_.size()) {}

LineEdit::Outcome LineEdit::handle(std::string_view key) {
  if (key == "\r") return Outcome::Enter;
  if (key == "\b") return backspace();
  if (isExtended(key)) {
    if (options_.appendOnly) return Outcome::Unchanged;
    switch (extendedCode(key)) {
      case key::Left:
        if (cursor_ == 0) return Outcome::Unchanged;
        --cursor_;
        return Outcome::Changed;
      case key::Right: return right();
      case key::Del: return deleteKey();
      default: return Outcome::Unchanged;
    }
  }
  return takes(key) ? insert(key) : Outcome::Unchanged;
}

bool LineEdit::takes(std::string_view key) const {
  if (key.empty()) return false;
  auto first = static_cast<unsigned char>(key[0]);
  if (options_.visibleAsciiOnly) {
    return key.size() == 1 && first >= 33 && first <= 126 &&
           options_.refused.find(key[0]) == std::string_view::npos;
  }
  return first >= 32 && first != 0x7f && options_.refused.find(key[0]) == std::string_view::npos;
}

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

std::string LineEdit::text() const { return text(0, chars_.size()); }

std::string LineEdit::text(std::size_t from, std::size_t to) const {
  std::string out;
  for (std::size_t i = from; i < chars_.size() && i < to; ++i) out += chars_[i];
  return out;
}

std::size_t LineEdit::cursorColumns() const {
  std::size_t inText = std::min(cursor_, chars_.size());
  return displayWidth(text(0, inText), charsetOf(text())) + (cursor_ - inText);
}
