// What each key of the configuration file sets, and the settings as a
// save writes them back.
#pragma once
#include <array>
#include <string>
#include <string_view>

#include "core/namespaces.h"
#include "program/Program.h"

namespace mavrino::config {

// The eight path and extension settings, in the order of the file and the form.
struct TextSetting {
  std::string_view key;  // as written; read without regard to case
  std::string ConfigState::*field;
};
inline constexpr std::array<TextSetting, 8> pathSettings{{
    {"Mail-Path", &ConfigState::mailPath},
    {"Mail-Extension", &ConfigState::mailExt},
    {"ReMail-Path", &ConfigState::replyMailPath},
    {"ReMail-Extension", &ConfigState::replyMailExt},
    {"News-Path", &ConfigState::newsPath},
    {"News-Extension", &ConfigState::newsExt},
    {"News-Reply-Path", &ConfigState::newsReplyPath},
    {"News-Reply-Extension", &ConfigState::newsReplyExt},
}};

// Acts on one key (already in lower case) and its value; unknown keys and
// values change nothing.
void applySetting(Program& program, std::string_view key, std::string_view value);

// Takes the screen lines asked for as far as the display has the rows.
void applyScreenLines(Program& program, std::string_view value);
// The screen lines a save writes: the ones asked for, 0 (the whole window)
// when none were.
int screenLinesToSave(const Program& program);

}  // namespace mavrino::config
