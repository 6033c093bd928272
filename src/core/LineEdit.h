// The one line editor: a text and its cursor, for every screen that lets
// the user type a line or edit a name. Positions count characters (UTF-8
// sequences when the text is UTF-8, else bytes), so the cursor never
// stands inside one. What differs between the screens is an option.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/keys.h"

namespace mavrino::core {

struct LineEditOptions {
  // Only the visible ASCII characters 33-126 are typed (names of files);
  // otherwise any printable character is.
  bool visibleAsciiOnly = false;
  // Characters refused even so.
  std::string_view refused;
  // Letters are stored as upper case.
  bool upperCase = false;
  // Typing at the end only: no cursor keys, Backspace takes the last character.
  bool appendOnly = false;
  // The most bytes the text may hold.
  std::size_t maxBytes = std::string::npos;
  // A form field: Right may take the cursor past the end of the text up to
  // this position (where a typed character is added at the end), and Del
  // takes the character after the cursor and moves the cursor onto it.
  // 0: the cursor stays within the text and Del leaves it where it is.
  std::size_t fieldCursorLimit = 0;
};

class LineEdit {
 public:
  enum class Outcome { Unchanged, Changed, Enter };

  explicit LineEdit(std::string_view text, LineEditOptions options = {});

  // One key (Enter ends the editing; Escape is the caller's).
  Outcome handle(const Key& key);

  std::string text() const;
  // Characters [from, to) of the text.
  std::string text(std::size_t from, std::size_t to) const;
  std::size_t size() const { return chars_.size(); }
  std::size_t cursor() const { return cursor_; }
  void setCursor(std::size_t cursor) { cursor_ = cursor; }
  // Screen columns from the start of the text to the cursor (a cursor past
  // the end counts one column per position).
  std::size_t cursorColumns() const;

 private:
  bool takes(const Key& key) const;
  Outcome insert(std::string_view character);
  Outcome backspace();
  Outcome deleteKey();
  Outcome right();

  LineEditOptions options_;
  std::vector<std::string> chars_;
  std::size_t cursor_ = 0;
};

}  // namespace mavrino::core
