// A Program without a terminal, on the host's drives and environment: for
// command-line uses of the reading pass (`--index`) and for benchmarks.
// It has no keys to read, so nothing it runs may wait for one.
#pragma once
#include "core/ScriptedKeys.h"
#include "core/namespaces.h"
#include "platform/environment.h"
#include "program/Program.h"

namespace mavrino::reading {

struct HeadlessProgram {
  Env env = processEnvironment();
  HostFs fs = HostFs::fromEnvironment(env);
  ScriptedKeys keys;
  Screen screen;
  Console console{screen, keys};
  Shell shell;
  Printer printer{fs, shell, env};
  Program program{console, fs, shell, printer, env};
};

}  // namespace mavrino::reading
