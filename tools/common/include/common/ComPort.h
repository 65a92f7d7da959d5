// What the cli's serial port and the simulator's COM line share on Windows: the system's words
// for an error, and a COM port set to a meter's line.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "protocol/LineSettings.h"

namespace vantori::tools {

// The text of a Win32 error code (GetLastError), without the trailing full stop and newline.
std::string WindowsErrorText(unsigned long error);

// Sets `port` to 8 data bits, `parity` and one or two stop bits at `baud`, no flow control of
// any kind, DTR and RTS on, and reads that return at once with what is queued. False with
// `error` (the system's reason) when the driver refuses.
bool SetComLine(HANDLE port, uint32_t baud, Parity parity, bool twoStopBits, std::string& error);

}  // namespace vantori::tools
