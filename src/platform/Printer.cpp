/*
 * Pipes the text to a spooler command when the device is a queue name, otherwise appends it to a
 * file; a failure on either way comes back as NotReady.
 */
#include "platform/Printer.h"

#include "core/namespaces.h"
#include "core/text.h"

namespace mavrino::platform {

std::optional<std::string> Printer::queueName(std::string_view device) {
  std::string name = toUpperAscii(trimBlanks(device));
  // One colon is dropped, so "lpt1:" gives LPT1, while "LPT1::" keeps a colon, matches no queue
  // and is taken as a file name.
  if (!name.empty() && name.back() == ':') name.pop_back();
  for (const char* q : {"LPT1", "LPT2", "COM1", "COM2", "PRN"}) {
    if (name == q) return name;
  }
  return std::nullopt;
}

std::optional<std::string> Printer::spoolerFor(const std::string& queue) const {
  if (auto command = environmentValue(env_, "MAVRINO_PRINT_" + queue); command && !command->empty())
    return command;
  if (shell_.onPath("lp")) return std::string("lp");
  if (shell_.onPath("lpr")) return std::string("lpr");
  return std::nullopt;
}

PrintStatus Printer::print(std::string_view device, std::string_view text) {
  if (auto queue = queueName(device)) {
    auto command = spoolerFor(*queue);
    if (!command) return PrintStatus::NotReady;
    ShellResult r = shell_.runWithInput(*command, text);
    // A spooler that started but exited with an error counts as not ready too.
    return r.started && r.status == 0 ? PrintStatus::Ok : PrintStatus::NotReady;
  }
  std::string name = fs_.fromUserInput(trimBlanks(device));
  if (name.empty()) return PrintStatus::NotReady;
  return fs_.appendFile(name, text, WriteRules::device()) ? PrintStatus::Ok : PrintStatus::NotReady;
}

}  // namespace mavrino::platform
