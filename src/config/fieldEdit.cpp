/*
 * Holds a field's text as a list of characters and changes it key by key. handle sorts each key
 * into a cursor move, a deletion, the end of editing or an insertion. Since the cursor may stand
 * beyond the last character, the methods that use it as an index limit it or leave the check to
 * erase.
 */
#include "config/fieldEdit.h"

#include <algorithm>

#include "core/keys.h"
#include "core/text.h"

namespace {

// The cursor is never moved right past this position.
constexpr std::size_t lastCursorPosition = 38;

}  // namespace

FieldEdit::FieldEdit(std::string_view text) {
  // Whole UTF-8 characters when the text is UTF-8, else one byte each.
  if (isValidUtf8(text)) {
    // Takes a lead byte with the continuation bytes (10xxxxxx) after it, so the bytes C3 A9 become
    // one entry.
    for (std::size_t i = 0; i < text.size();) {
      std::size_t n = 1;
      while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) ++n;
      chars_.emplace_back(text.substr(i, n));
      i += n;
    }
  } else {
    for (char c : text) chars_.emplace_back(1, c);
  }
  cursor_ = chars_.size();
}

bool FieldEdit::handle(std::string_view key) {
  switch (extendedCode(key)) {
    case key::Left:
      if (cursor_ > 0) --cursor_;
      return false;
    case key::Right:
      // The limit holds for this key only; a longer text starts with the cursor at its end, beyond
      // 38.
      if (cursor_ < lastCursorPosition) ++cursor_;
      return false;
    case key::Del: deleteKey(); return false;
    case -1: break;
    default: return false;
  }
  if (key == std::string_view("\r")) return true;
  if (key == std::string_view("\b")) {
    backspace();
  } else if (!key.empty() && static_cast<unsigned char>(key[0]) >= 32 && key[0] != '\x7f') {
    insert(key);
  }
  return false;
}

void FieldEdit::insert(std::string_view character) {
  std::size_t at = std::min(cursor_, chars_.size());
  chars_.insert(chars_.begin() + static_cast<std::ptrdiff_t>(at), std::string(character));
  ++cursor_;
}

void FieldEdit::backspace() {
  if (cursor_ == 0) return;
  // Past the end of the text erase ignores the index: with 3 characters and the cursor at 6, only
  // the cursor moves, to 5.
  erase(cursor_ - 1);
  --cursor_;
}

void FieldEdit::deleteKey() {
  if (cursor_ == 0) {
    erase(0);
  } else if (cursor_ >= chars_.size()) {
    cursor_ = chars_.size();
  } else {
    erase(cursor_);
    --cursor_;
  }
}

void FieldEdit::erase(std::size_t index) {
  if (index < chars_.size()) chars_.erase(chars_.begin() + static_cast<std::ptrdiff_t>(index));
}

std::string FieldEdit::text() const {
  std::string out;
  for (const std::string& c : chars_) out += c;
  return out;
}

std::size_t FieldEdit::cursorColumns() const {
  std::size_t inText = std::min(cursor_, chars_.size());
  std::string before;
  for (std::size_t i = 0; i < inText; ++i) before += chars_[i];
  // The charset comes from the whole text, so it does not vary with the cursor. Each position past
  // the end counts as one column.
  return displayWidth(before, charsetOf(text())) + (cursor_ - inText);
}
