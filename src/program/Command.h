// The viewer's commands as values: the key help gives back the one picked,
// and copy and print are told which of the two to do. The codes are those
// of the function keys (F4 copy, F5 edit, F9 print), so that a command
// picked on the key-help lines runs as its key would.
#pragma once
#include "core/namespaces.h"

namespace mavrino::program {

enum class Command {
  None = 0,
  MarkTop = 1,
  MarkEnd = 2,
  Unmark = 3,
  Copy = 4,
  Edit = 5,
  Index = 6,
  SourceFormat = 7,
  Options = 8,
  Print = 9,
  KeyHelp = 10,
};

// The command of function key Fn (1 to 10).
inline Command commandOfKey(int n) {
  return static_cast<Command>(n);
}
// The function key (1 to 10) of a command.
inline int keyOfCommand(Command c) {
  return static_cast<int>(c);
}

}  // namespace mavrino::program
