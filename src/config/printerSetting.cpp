/*
 * Turns printer names from the configuration file and the editor into a device and a port number
 * that are set together. The port is the device's place in a fixed table plus one, which leaves 0
 * free for no printer.
 */
#include "config/printerSetting.h"

#include <array>

#include "core/namespaces.h"
#include "core/text.h"

namespace mavrino::config {

namespace {

constexpr std::array<std::string_view, 4> portDevices{"LPT1:", "LPT2:", "COM1:", "COM2:"};

void setDevice(ProgramState& state, std::string_view device) {
  state.printerDevice = device;
  state.printerPort = portOfDevice(device);
}

}  // namespace

int portOfDevice(std::string_view device) {
  for (std::size_t i = 0; i < portDevices.size(); ++i)
    if (equalsIgnoreCase(device, portDevices[i])) return static_cast<int>(i) + 1;
  return otherPrinterPort;
}

std::optional<std::string> devicePortName(int port) {
  if (port < 1 || port > static_cast<int>(portDevices.size())) return std::nullopt;
  return toLowerAscii(portDevices[static_cast<std::size_t>(port - 1)]);
}

// A value of another kind changes nothing. com3 becomes COM3: with the port for other devices, as
// the table does not hold it.
void readPrinterSetting(ProgramState& state, std::string_view value) {
  std::string v = toLowerAscii(value);
  if (v == "prn" || v == "lpt1" || v == "lpt1:") {
    setDevice(state, "LPT1:");
  } else if (v == "lpt2" || v == "lpt2:") {
    setDevice(state, "LPT2:");
  } else if (v.starts_with("com")) {
    // "com" alone is saved as "COM:", which must read back as itself.
    std::string number = v.substr(3, 1) == ":" ? "" : toUpperAscii(v.substr(3, 1));
    setDevice(state, "COM" + number + ":");
  }
}

// Blanks around the text are dropped first. Typing lpt3 or com3 leaves the setting as it was,
// while fewer than two characters set the port to 0 and keep the device name.
void commitPrinterField(ProgramState& state, std::string_view typed) {
  std::string t = toLowerAscii(trimBlanks(typed));
  char number = t.size() > 3 ? t[3] : '\0';
  if (t.starts_with("lpt")) {
    if (number == '1' || number == '2') setDevice(state, number == '1' ? "LPT1:" : "LPT2:");
  } else if (t.starts_with("com")) {
    if (number == '1' || number == '2') setDevice(state, number == '1' ? "COM1:" : "COM2:");
  } else if (decodeForDisplay(t).size() >= 2) {
    setDevice(state, "LPT1:");
  } else {
    state.printerPort = 0;
  }
}

}  // namespace mavrino::config
