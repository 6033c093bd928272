// Keys are short strings: one character, a UTF-8 character, or NUL plus the
// PC code of an extended key. A notation ("F6 1 2 Enter") parses to them.
#pragma once
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace key {
inline constexpr int F1 = 59, F2 = 60, F3 = 61, F4 = 62, F5 = 63, F6 = 64, F7 = 65, F8 = 66,
                     F9 = 67, F10 = 68;
inline constexpr int Home = 71, Up = 72, PgUp = 73, Left = 75, Right = 77, End = 79,
                     Down = 80, PgDn = 81, Del = 83;
inline constexpr int CtrlEnd = 117, CtrlPgDn = 118, CtrlHome = 119, CtrlPgUp = 132;

inline constexpr char Enter = '\r';
inline constexpr char Escape = '\x1b';
inline constexpr char Backspace = '\b';
inline constexpr char Tab = '\t';
}  // namespace key

// The two-character string of an extended key.
std::string extendedKey(int code);
// The code of an extended key, or -1 for an ordinary one.
int extendedCode(std::string_view k);
inline bool isExtended(std::string_view k) { return extendedCode(k) >= 0; }

// Parses one token of the notation: a key name (F1-F10, Up, Down, Left, Right,
// Home, End, PgUp, PgDn, Del, C-Home, C-End, C-PgUp, C-PgDn, Enter, Esc, Bksp,
// Tab, Space) gives that key; any other text gives one key per character.
std::vector<std::string> parseKeyToken(std::string_view token);
// Parses a blank-separated notation such as "F6 1 2 Enter".
std::vector<std::string> parseKeys(std::string_view notation);
// Joins tokens as keys("F6", "12", "Enter"): each token parsed by parseKeyToken.
std::vector<std::string> keys(std::initializer_list<std::string_view> tokens);
// The notation name of a key, for messages and test output.
std::string keyName(std::string_view k);
