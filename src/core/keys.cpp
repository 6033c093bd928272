/*
 * Turns keys between their bytes and the written notation of key lists. The bytes alone tell what
 * a key is: NUL and one more byte make an extended key, NUL and eventMark with a kind and numbers
 * make an event, and the rest is plain characters. parseKeys and keys pass their tokens to
 * parseKeyToken, which reads the same name tables that keyName prints from, so a named key or an
 * event can be printed and read back.
 */
#include "core/keys.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "core/text.h"

namespace mavrino::core {

namespace {

constexpr Key extendedConstant(int code) {
  // The length is passed along because the first byte is NUL, which would end an ordinary C string
  // at once.
  const char bytes[2] = {'\0', static_cast<char>(code)};
  return Key(bytes, 2);
}

}  // namespace

// The named keys are constants, made before anything runs and only here:
// no file that names one has work to do for them at start-up.
namespace key {
// The ten codes must stay consecutive, 59 to 68: functionNumber and key::function count from F1.
constinit const Key F1 = extendedConstant(59), F2 = extendedConstant(60), F3 = extendedConstant(61),
                    F4 = extendedConstant(62), F5 = extendedConstant(63), F6 = extendedConstant(64),
                    F7 = extendedConstant(65), F8 = extendedConstant(66), F9 = extendedConstant(67),
                    F10 = extendedConstant(68);
constinit const Key Home = extendedConstant(71), Up = extendedConstant(72),
                    PgUp = extendedConstant(73), Left = extendedConstant(75),
                    Right = extendedConstant(77), End = extendedConstant(79),
                    Down = extendedConstant(80), PgDn = extendedConstant(81),
                    Del = extendedConstant(83);
// 132 does not fit a signed char, so it may be stored as a negative value; extendedCode reads it
// back through unsigned char.
constinit const Key CtrlEnd = extendedConstant(117), CtrlPgDn = extendedConstant(118),
                    CtrlHome = extendedConstant(119), CtrlPgUp = extendedConstant(132);
constinit const Key CtrlAt = extendedConstant(3);
constinit const Key Enter{"\r", 1}, Escape{"\x1b", 1}, Backspace{"\b", 1}, Tab{"\t", 1},
    Space{" ", 1};
constinit const Key Plus{"+", 1}, Star{"*", 1};
constinit const Key Slash{"/", 1}, Question{"?", 1}, SmallN{"n", 1}, CapitalN{"N", 1};
constinit const Key SmallM{"m", 1};
constinit const Key SmallO{"o", 1};
constinit const Key SmallQ{"q", 1}, SmallB{"b", 1}, SmallG{"g", 1}, CapitalG{"G", 1},
    SmallJ{"j", 1}, SmallK{"k", 1}, SmallH{"h", 1};
constinit const Key SmallT{"t", 1}, SmallS{"s", 1}, SmallL{"l", 1}, SmallD{"d", 1}, SmallU{"u", 1},
    SmallZ{"z", 1}, SmallF{"f", 1}, CapitalD{"D", 1}, CapitalS{"S", 1}, CapitalU{"U", 1},
    CapitalZ{"Z", 1}, CapitalF{"F", 1};
}  // namespace key

Key Key::extended(int code) {
  return Key(extendedKey(code));
}

int Key::code() const {
  return extendedCode(bytes_);
}

char Key::letter() const {
  // A character of several UTF-8 bytes, an extended key and an event all give NUL here, as does a
  // single byte that is no ASCII letter.
  if (bytes_.size() != 1) return '\0';
  char c = bytes_[0];
  if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
  return c >= 'a' && c <= 'z' ? c : '\0';
}

int Key::functionNumber() const {
  int c = code();
  int f1 = key::F1.code();
  // F10 is 68 - 59 + 1 = 10. A key that is not extended has code -1, which lies below F1 and so
  // gives 0.
  return c >= f1 && c < f1 + 10 ? c - f1 + 1 : 0;
}

// An event is NUL, byte 255, a kind letter and its numbers: "M" with the
// action and "ROW:COLUMN", or "R" with the rows. No extended key is longer
// than two bytes, so an event is never taken for one.
namespace {

constexpr char eventMark = '\xFF';

std::string eventBytes(char kind, const std::string& payload) {
  // Built by count, since a string made from the literal "\0" would be empty.
  std::string b(1, '\0');
  b += eventMark;
  b += kind;
  return b + payload;
}

// The numbers of an event after its kind letters, "12:30".
std::pair<int, int> eventNumbers(const std::string& b, std::size_t from) {
  // A number that is missing or can't be read stays 0, so "40" gives 40 and 0.
  int first = 0, second = 0;
  const char* end = b.data() + b.size();
  // The start is held within the string, so a short one reads as no digits instead of running past
  // its end.
  auto r = std::from_chars(b.data() + std::min(from, b.size()), end, first);
  if (r.ptr < end && *r.ptr == ':') std::from_chars(r.ptr + 1, end, second);
  return {first, second};
}

}  // namespace

Key Key::mouse(Mouse action, int row, int column) {
  // The action takes exactly one character, which is why eventRow and eventColumn read a mouse
  // event's numbers from index 4, but those of a resize from 3.
  std::string payload(1, static_cast<char>('0' + static_cast<int>(action)));
  return Key(eventBytes('M', payload + std::to_string(row) + ":" + std::to_string(column)));
}

Key Key::resize(int rows) {
  return Key(eventBytes('R', std::to_string(rows)));
}

bool Key::isEvent() const {
  // More than three bytes means that at least one follows the kind letter, so mouseAction may read
  // bytes_[3].
  return bytes_.size() > 3 && bytes_[0] == '\0' && bytes_[1] == eventMark;
}

bool Key::isResize() const {
  return isEvent() && bytes_[2] == 'R';
}

Key::Mouse Key::mouseAction() const {
  if (!isEvent() || bytes_[2] != 'M') return Mouse::None;
  int a = bytes_[3] - '0';
  // A digit outside 1 to 4 becomes None, so the cast yields no action beyond that range.
  return a >= 1 && a <= 4 ? static_cast<Mouse>(a) : Mouse::None;
}

int Key::eventRow() const {
  if (isResize()) return eventNumbers(bytes_, 3).first;
  return mouseAction() == Mouse::None ? 0 : eventNumbers(bytes_, 4).first;
}

int Key::eventColumn() const {
  return mouseAction() == Mouse::None ? 0 : eventNumbers(bytes_, 4).second;
}

Key key::function(int n) {
  // The reverse of functionNumber for 1 to 10. n is not checked: 11 would give code 69, which is
  // no function key.
  return Key::extended(F1.code() + n - 1);
}

const std::vector<NamedKey>& namedKeys() {
  // Built at the first call and kept, so the reference stays good. The names serve both for
  // printing and for parsing; "Space" needs one because parseKeys splits at blanks.
  static const std::vector<NamedKey> all{
      {"F1", &key::F1},           {"F2", &key::F2},           {"F3", &key::F3},
      {"F4", &key::F4},           {"F5", &key::F5},           {"F6", &key::F6},
      {"F7", &key::F7},           {"F8", &key::F8},           {"F9", &key::F9},
      {"F10", &key::F10},         {"Home", &key::Home},       {"Up", &key::Up},
      {"PgUp", &key::PgUp},       {"Left", &key::Left},       {"Right", &key::Right},
      {"End", &key::End},         {"Down", &key::Down},       {"PgDn", &key::PgDn},
      {"Del", &key::Del},         {"C-End", &key::CtrlEnd},   {"C-PgDn", &key::CtrlPgDn},
      {"C-Home", &key::CtrlHome}, {"C-PgUp", &key::CtrlPgUp}, {"Enter", &key::Enter},
      {"Esc", &key::Escape},      {"Bksp", &key::Backspace},  {"Tab", &key::Tab},
      {"Space", &key::Space},
  };
  return all;
}

namespace {

struct MouseName {
  std::string_view name;
  Key::Mouse action;
};
constexpr MouseName mouseNames[] = {
    {"WheelUp", Key::Mouse::WheelUp},
    {"WheelDown", Key::Mouse::WheelDown},
    {"Click", Key::Mouse::Click},
    {"DClick", Key::Mouse::DoubleClick},
};

// "Click:3:10" and "Resize:40"; nothing for any other token.
std::optional<Key> eventOfToken(std::string_view token) {
  const std::size_t colon = token.find(':');
  // Without a colon, or with nothing after it, the token is ordinary text, so ":" can still be
  // typed as a key.
  if (colon == std::string_view::npos || colon + 1 >= token.size()) return std::nullopt;
  const std::string_view name = token.substr(0, colon);
  const std::string numbers(token.substr(colon + 1));
  // For "Click:3:10" the numbers are "3:10", giving row 3 and column 10. For "Resize:40" the first
  // is the rows, and the second is not used.
  const auto [first, second] = eventNumbers(numbers, 0);
  if (name == "Resize") return Key::resize(first);
  for (const MouseName& m : mouseNames)
    if (m.name == name) return Key::mouse(m.action, first, second);
  return std::nullopt;
}

}  // namespace

std::string keyName(const Key& k) {
  // Names come first, then events, then the code of an extended key without a name: CtrlAt is not
  // in the table and prints as "ext:3". Anything else is given as its own bytes.
  for (const NamedKey& nk : namedKeys())
    if (*nk.key == k) return std::string(nk.name);
  if (k.isResize()) return "Resize:" + std::to_string(k.eventRow());
  for (const MouseName& m : mouseNames)
    if (k.mouseAction() == m.action)
      return std::string(m.name) + ":" + std::to_string(k.eventRow()) + ":" +
             std::to_string(k.eventColumn());
  if (k.isExtended()) return "ext:" + std::to_string(k.code());
  return k.bytes();
}

std::string keyName(std::string_view k) {
  return keyName(Key(std::string(k)));
}

std::string extendedKey(int code) {
  std::string k(2, '\0');
  k[1] = static_cast<char>(code);
  return k;
}

int extendedCode(std::string_view k) {
  // The size must be exactly 2, which keeps events out. Going through unsigned char gives 0 to
  // 255, so -1 can't be mistaken for a code.
  if (k.size() == 2 && k[0] == '\0') return static_cast<unsigned char>(k[1]);
  return -1;
}

std::vector<std::string> parseKeyToken(std::string_view token) {
  // Whole names win over single characters: "Up" is one key, while "up" matches no name and
  // becomes "u" and "p".
  for (const NamedKey& nk : namedKeys())
    if (nk.name == token) return {nk.key->bytes()};
  if (auto event = eventOfToken(token)) return {event->bytes()};
  std::vector<std::string> out;
  for (std::size_t i = 0; i < token.size();) {
    std::size_t n = utf8SequenceLength(static_cast<unsigned char>(token[i]));
    // A sequence cut off by the end of the token is taken as single bytes, so no byte is lost.
    if (i + n > token.size()) n = 1;
    out.emplace_back(token.substr(i, n));
    i += n;
  }
  return out;
}

std::vector<std::string> parseKeys(std::string_view notation) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < notation.size()) {
    while (i < notation.size() && notation[i] == ' ') ++i;
    std::size_t j = notation.find(' ', i);
    // After trailing blanks i is already at the end, so j equals i and no empty token is parsed.
    // "F1 dd  Enter" gives four keys: F1, d, d and Enter.
    if (j == std::string_view::npos) j = notation.size();
    if (j > i) {
      auto part = parseKeyToken(notation.substr(i, j - i));
      out.insert(out.end(), part.begin(), part.end());
    }
    i = j;
  }
  return out;
}

std::vector<std::string> keys(std::initializer_list<std::string_view> tokens) {
  std::vector<std::string> out;
  // Tokens are not split at blanks here, so " " gives a blank as a key and "a b" gives three keys.
  for (auto t : tokens) {
    auto part = parseKeyToken(t);
    out.insert(out.end(), part.begin(), part.end());
  }
  return out;
}

}  // namespace mavrino::core
