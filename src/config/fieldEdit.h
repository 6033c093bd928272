// The edit text of one form field and its cursor. Positions count
// characters; the cursor may stand past the end of the text, where a
// typed character is added at the end.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class FieldEdit {
 public:
  explicit FieldEdit(std::string_view text);

  // One editing key; true for Enter, which ends the editing.
  bool handle(std::string_view key);

  std::string text() const;
  std::size_t cursor() const { return cursor_; }
  // Screen columns from the start of the text to the cursor.
  std::size_t cursorColumns() const;

 private:
  void insert(std::string_view character);
  void backspace();
  void deleteKey();
  void erase(std::size_t index);

  std::vector<std::string> chars_;
  std::size_t cursor_ = 0;
};
