#include "core/keys.h"

#include "core/text.h"

#include <array>
#include <utility>

namespace {

struct NamedKey {
  std::string_view name;
  int code;  // extended code, or -(character) for ordinary keys
};

constexpr std::array<NamedKey, 25> namedKeys{{
    {"F1", key::F1},         {"F2", key::F2},         {"F3", key::F3},
    {"F4", key::F4},         {"F5", key::F5},         {"F6", key::F6},
    {"F7", key::F7},         {"F8", key::F8},         {"F9", key::F9},
    {"F10", key::F10},       {"Home", key::Home},     {"Up", key::Up},
    {"PgUp", key::PgUp},     {"Left", key::Left},     {"Right", key::Right},
    {"End", key::End},       {"Down", key::Down},     {"PgDn", key::PgDn},
    {"Del", key::Del},       {"C-End", key::CtrlEnd}, {"C-PgDn", key::CtrlPgDn},
    {"C-Home", key::CtrlHome}, {"C-PgUp", key::CtrlPgUp}, {"Enter", -'\r'},
    {"Esc", -'\x1b'},
}};

constexpr std::array<std::pair<std::string_view, char>, 3> moreNames{{
    {"Bksp", '\b'}, {"Tab", '\t'}, {"Space", ' '}}};

}  // namespace

std::string extendedKey(int code) {
  std::string k(2, '\0');
  k[1] = static_cast<char>(code);
  return k;
}

int extendedCode(std::string_view k) {
  if (k.size() == 2 && k[0] == '\0') return static_cast<unsigned char>(k[1]);
  return -1;
}

std::vector<std::string> parseKeyToken(std::string_view token) {
  for (const auto& nk : namedKeys) {
    if (nk.name == token) {
      if (nk.code < 0) return {std::string(1, static_cast<char>(-nk.code))};
      return {extendedKey(nk.code)};
    }
  }
  for (const auto& [name, ch] : moreNames) {
    if (name == token) return {std::string(1, ch)};
  }
  std::vector<std::string> out;
  for (std::size_t i = 0; i < token.size();) {
    std::size_t n = utf8SequenceLength(static_cast<unsigned char>(token[i]));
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

std::vector<std::string> keys(std::initializer_list<std::string_view> tokens) {
  std::vector<std::string> out;
  for (auto t : tokens) {
    auto part = parseKeyToken(t);
    out.insert(out.end(), part.begin(), part.end());
  }
  return out;
}

std::string keyName(std::string_view k) {
  int code = extendedCode(k);
  for (const auto& nk : namedKeys) {
    if ((code >= 0 && nk.code == code) ||
        (code < 0 && k.size() == 1 && nk.code == -static_cast<int>(k[0])))
      return std::string(nk.name);
  }
  for (const auto& [name, ch] : moreNames) {
    if (k.size() == 1 && k[0] == ch) return std::string(name);
  }
  if (code >= 0) return "ext:" + std::to_string(code);
  return std::string(k);
}
