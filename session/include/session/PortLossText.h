// A lost port's reason as the window words it: in the window's language (the installed
// translation), with the system's own words after it as the detail.
#pragma once

#include <QString>

#include "serial/SerialLine.h"

namespace session {

// "设备已挂断", or "设备读写出错（系统：Input/output error）" when the loss has a detail; in
// English once the English translation is installed.
QString PortLossText(const vantori::SerialLine::Loss& loss);

}  // namespace session
