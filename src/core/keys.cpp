/*
 * Converts between three forms of a key: its byte string, its code and its written name. An
 * extended key is two bytes, NUL and the code, while an ordinary key is its own character. Naming
 * and parsing search the same table, so a key added there works in both directions. The parsers
 * return byte strings, the form a key source hands over, not Key objects.
 */
#include "core/keys.h"

#include "core/text.h"

namespace mavrino::core {

Key Key::extended(int code) {
  return Key(extendedKey(code));
}

int Key::code() const {
  return extendedCode(bytes_);
}

char Key::letter() const {
  if (bytes_.size() != 1) return '\0';
  char c = bytes_[0];
  if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
  return c >= 'a' && c <= 'z' ? c : '\0';
}

// This relies on the codes of F1 to F10 following one another: for F3, 61 - 59 + 1 gives 3. An
// ordinary key has code -1 and yields 0.
int Key::functionNumber() const {
  int c = code();
  int f1 = key::F1.code();
  return c >= f1 && c < f1 + 10 ? c - f1 + 1 : 0;
}

// n is not checked, so the caller must keep it from 1 to 10.
Key key::function(int n) {
  return Key::extended(F1.code() + n - 1);
}

const std::vector<NamedKey>& namedKeys() {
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

std::string keyName(const Key& k) {
  for (const NamedKey& nk : namedKeys())
    if (*nk.key == k) return std::string(nk.name);
  // An extended key missing from the table, such as code 3, becomes ext:3, which the parser does
  // not read back as one key.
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
  // The cast keeps codes above 127 positive where char is signed, as with 132.
  if (k.size() == 2 && k[0] == '\0') return static_cast<unsigned char>(k[1]);
  return -1;
}

// Names must match whole and in case, so F11 gives the three keys F, 1 and 1.
std::vector<std::string> parseKeyToken(std::string_view token) {
  for (const NamedKey& nk : namedKeys())
    if (nk.name == token) return {nk.key->bytes()};
  std::vector<std::string> out;
  for (std::size_t i = 0; i < token.size();) {
    std::size_t n = utf8SequenceLength(static_cast<unsigned char>(token[i]));
    // A UTF-8 sequence cut off by the end of the token is taken one byte at a time.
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
    if (j == std::string_view::npos) j = notation.size();
    if (j > i) {
      auto part = parseKeyToken(notation.substr(i, j - i));
      out.insert(out.end(), part.begin(), part.end());
    }
    i = j;
  }
  return out;
}

// A blank inside a token counts as a key here, while parseKeys treats it as a separator.
std::vector<std::string> keys(std::initializer_list<std::string_view> tokens) {
  std::vector<std::string> out;
  for (auto t : tokens) {
    auto part = parseKeyToken(t);
    out.insert(out.end(), part.begin(), part.end());
  }
  return out;
}

}  // namespace mavrino::core
