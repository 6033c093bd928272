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
inline const Key F1 = Key::extended(59), F2 = Key::extended(60), F3 = Key::extended(61),
                 F4 = Key::extended(62), F5 = Key::extended(63), F6 = Key::extended(64),
                 F7 = Key::extended(65), F8 = Key::extended(66), F9 = Key::extended(67),
                 F10 = Key::extended(68);
inline const Key Home = Key::extended(71), Up = Key::extended(72), PgUp = Key::extended(73),
                 Left = Key::extended(75), Right = Key::extended(77), End = Key::extended(79),
                 Down = Key::extended(80), PgDn = Key::extended(81), Del = Key::extended(83);
inline const Key CtrlEnd = Key::extended(117), CtrlPgDn = Key::extended(118),
                 CtrlHome = Key::extended(119), CtrlPgUp = Key::extended(132);
// Ctrl+@: NUL, which the PC gives as the extended key 3.
inline const Key CtrlAt = Key::extended(3);
inline const Key Enter{"\r"}, Escape{"\x1b"}, Backspace{"\b"}, Tab{"\t"}, Space{" "};
// Characters that are commands of a dialog.
inline const Key Plus{"+"}, Star{"*"};
// The search keys of the viewer and the index.
inline const Key Slash{"/"}, Question{"?"}, SmallN{"n"}, CapitalN{"N"};
// The browser's key that reads a mail folder.
inline const Key SmallM{"m"};
// The viewer's key that opens an attachment.
inline const Key SmallO{"o"};
// F1 to F10 by number.
Key function(int n);
// The letter keys the viewer, the browser and the index take as a Linux
// terminal user expects them (q quits, Space and b page, j and k a row).
inline const Key SmallQ{"q"}, SmallB{"b"}, SmallG{"g"}, CapitalG{"G"}, SmallJ{"j"}, SmallK{"k"},
    SmallH{"h"};
// The index's views: t threads, s the sort prompt and its answers, l a limit.
inline const Key SmallT{"t"}, SmallS{"s"}, SmallL{"l"}, SmallD{"d"}, SmallU{"u"}, SmallZ{"z"},
    SmallF{"f"}, CapitalD{"D"}, CapitalS{"S"}, CapitalU{"U"}, CapitalZ{"Z"}, CapitalF{"F"};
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
