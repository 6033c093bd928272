// The sixteen fields of the configuration form: label, the value shown,
// the edit text a field starts with, and how a typed text is stored.
#pragma once
#include <string>
#include <string_view>

#include "core/namespaces.h"
#include "program/Program.h"

namespace mavrino::config {

inline constexpr int fieldCount = 16;
// Field n stands on row n + 2; its value starts at this column.
inline int fieldRow(int field) {
  return field + 2;
}
inline constexpr int valueColumn = 34;
// The field that shows the chosen format's word after a commit.
inline constexpr int formatField = 12;

// The 33 columns in front of the value.
std::string_view fieldLabel(int field);
std::string shownValue(const Program& program, int field);
// The edit text when the field is entered; entering the printer field sets
// the device of `printerPort`.
std::string enterField(Program& program, int field);
// Stores the edit text as the field's setting.
void commitField(Program& program, int field, std::string_view text);

}  // namespace mavrino::config
