// The printer setting: device names as the configuration file and the
// editor's printer field take them, and `printerPort` kept in step.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "core/namespaces.h"
#include "program/ProgramState.h"

namespace mavrino::config {

// A configured device without a port number of its own (COM3:, read from
// the file); not 0, since a printer is configured.
inline constexpr int otherPrinterPort = 5;

// The port of a device name: LPT1: 1, LPT2: 2, COM1: 3, COM2: 4, else other.
int portOfDevice(std::string_view device);
// The device a port stands for as the editor shows it ("lpt1:"); nothing
// for 0 and for a device without a port number.
std::optional<std::string> devicePortName(int port);

// The value of a "Printer=" line: the device and its port, or nothing for
// a value that names no device the reader knows.
void readPrinterSetting(ProgramState& state, std::string_view value);
// The printer field of the editor: a port name, any other text (LPT1:), or
// nothing at all (no printer configured).
void commitPrinterField(ProgramState& state, std::string_view typed);

}  // namespace mavrino::config
