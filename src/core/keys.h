// Keys as one value type. A key source hands over short strings (one
// character, a UTF-8 character, or NUL plus the PC code of an extended
// key); the console makes a Key of each, and every screen compares Keys
// with the names below. A notation ("F6 1 2 Enter") parses to the strings,
// for tests and the key test.
#pragma once
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace mavrino::core {

class Key {
 public:
  Key() = default;
  explicit Key(std::string bytes) : bytes_(std::move(bytes)) {}
  // The key of `size` bytes; a constant at compile time.
  constexpr Key(const char* bytes, std::size_t size) : bytes_(bytes, size) {}
  // The extended key of a PC code.
  static Key extended(int code);

  // The key as its source gave it.
  const std::string& bytes() const { return bytes_; }
  bool empty() const { return bytes_.empty(); }
  // The PC code of an extended key, -1 for an ordinary one.
  int code() const;
  bool isExtended() const { return code() >= 0; }
  // The first byte of an ordinary key (NUL for none or an extended key).
  char first() const { return isExtended() || bytes_.empty() ? '\0' : bytes_[0]; }
  bool isDigit() const { return bytes_.size() == 1 && bytes_[0] >= '0' && bytes_[0] <= '9'; }
  // The letter of a one-letter key in lower case, else NUL.
  char letter() const;
  // 1 to 10 for F1 to F10, else 0.
  int functionNumber() const;

  // Events that come like keys but are none: the mouse and a new window
  // size. Only the screens that ask for them see them (Console).
  enum class Mouse { None, WheelUp, WheelDown, Click, DoubleClick };
  static Key mouse(Mouse action, int row, int column);
  static Key resize(int rows);
  bool isEvent() const;
  Mouse mouseAction() const;
  // The row and column (from 1) of a mouse event; the rows of a resize.
  int eventRow() const;
  int eventColumn() const;
  bool isResize() const;

  friend bool operator==(const Key& a, const Key& b) = default;

 private:
  std::string bytes_;
};

namespace key {
extern const Key F1, F2, F3, F4, F5, F6, F7, F8, F9, F10;
extern const Key Home, Up, PgUp, Left, Right, End, Down, PgDn, Del;
extern const Key CtrlEnd, CtrlPgDn, CtrlHome, CtrlPgUp;
// Ctrl+@: NUL, which the PC gives as the extended key 3.
extern const Key CtrlAt;
extern const Key Enter, Escape, Backspace, Tab, Space;
// Characters that are commands of a dialog.
extern const Key Plus, Star;
// The search keys of the viewer and the index.
extern const Key Slash, Question, SmallN, CapitalN;
// The browser's key that reads a mail folder.
extern const Key SmallM;
// The viewer's key that opens an attachment.
extern const Key SmallO;
// F1 to F10 by number.
Key function(int n);
// The letter keys the viewer, the browser and the index take as a Linux
// terminal user expects them (q quits, Space and b page, j and k a row).
extern const Key SmallQ, SmallB, SmallG, CapitalG, SmallJ, SmallK, SmallH;
// The index's views: t threads, s the sort prompt and its answers, l a limit.
extern const Key SmallT, SmallS, SmallL, SmallD, SmallU, SmallZ, SmallF, CapitalD, CapitalS,
    CapitalU, CapitalZ, CapitalF;
}  // namespace key

// Every key that has a name, with its name, in notation order.
struct NamedKey {
  std::string_view name;
  const Key* key;
};
const std::vector<NamedKey>& namedKeys();

// The notation name of a key ("F6", "C-PgDn", "Enter"; an ordinary key is
// its own text), for messages, key lists and test output.
std::string keyName(const Key& k);

// A key of a screen's table as a user reads of it: its notation name,
// what it does (the words the guide's line for it begins with) and its
// word on the key help, where the screen has one.
struct DescribedKey {
  std::string name;
  std::string_view description;
  std::string_view help;
};

// A key table's keys described, in the table's order: each screen's table
// of keys to actions holds a description per entry and gives them through
// this, so that the key help is made from them and the guide checked.
template <typename Table>
std::vector<DescribedKey> describedKeys(const Table& table) {
  std::vector<DescribedKey> keys;
  for (const auto& entry : table) {
    std::string_view help;
    if constexpr (requires { entry.help; }) help = entry.help;
    keys.push_back({keyName(entry.key), entry.description, help});
  }
  return keys;
}

// The two-character string of an extended key.
std::string extendedKey(int code);
// The code of an extended key, or -1 for an ordinary one.
int extendedCode(std::string_view k);
inline bool isExtended(std::string_view k) {
  return extendedCode(k) >= 0;
}

// Parses one token of the notation: a key name (F1-F10, Up, Down, Left, Right,
// Home, End, PgUp, PgDn, Del, C-Home, C-End, C-PgUp, C-PgDn, Enter, Esc, Bksp,
// Tab, Space) gives that key; the events WheelUp:R:C, WheelDown:R:C,
// Click:R:C, DClick:R:C (row and column) and Resize:ROWS give theirs; any
// other text gives one key per character.
std::vector<std::string> parseKeyToken(std::string_view token);
// Parses a blank-separated notation such as "F6 1 2 Enter".
std::vector<std::string> parseKeys(std::string_view notation);
// Joins tokens as keys("F6", "12", "Enter"): each token parsed by parseKeyToken.
std::vector<std::string> keys(std::initializer_list<std::string_view> tokens);
// The notation name of a key given as its string.
std::string keyName(std::string_view k);

}  // namespace mavrino::core
