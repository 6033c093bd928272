// Printer devices: the DOS port names are print queues piped to a spooler
// command; any other name is a file that the text is appended to.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "core/namespaces.h"
#include "platform/HostFs.h"
#include "platform/Shell.h"

namespace mavrino::platform {

enum class [[nodiscard]] PrintStatus{Ok, NotReady};

class Printer {
 public:
  Printer(const HostFs& fs, Shell& shell, Env env) : fs_(fs), shell_(shell), env_(std::move(env)) {}

  // "LPT1", "LPT2", "COM1", "COM2" or "PRN" (any case, colon optional) for a queue.
  static std::optional<std::string> queueName(std::string_view device);
  // The spooler command of a queue: MAVRINO_PRINT_<QUEUE>, else lp, else lpr.
  std::optional<std::string> spoolerFor(const std::string& queue) const;

  PrintStatus print(std::string_view device, std::string_view text);

 private:
  const HostFs& fs_;
  Shell& shell_;
  Env env_;
};

}  // namespace mavrino::platform
