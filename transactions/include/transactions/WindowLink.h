// What the transaction window may ask of the main window: whether the port is open, the port's
// session (may a request go now; a lease while a loop polls), a command sent as its button sends
// it, a register request sent as a custom command is, read-back settings shown in the window's
// controls, and the meter profile in force. The main window fills it in; the transaction window
// knows nothing else of it.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "protocol/CommandSet.h"
#include "protocol/InterfaceMode.h"
#include "protocol/MeterProfile.h"
#include "protocol/ReadBack.h"
#include "protocol/TransactionTracker.h"
#include "session/PortSession.h"

namespace transactions {

struct WindowLink {
    std::function<bool()> portOpen;
    // The main port: Busy() says no new request now (a reply awaited, bytes waiting for the
    // line, the port lent); the poll loops borrow it while they run. It outlives the window.
    session::PortSession* port = nullptr;
    std::function<vantori::InterfaceMode()> mode;
    // The port the window's transactions go through (each meter's reading state is its own
    // by port and address); unset: one unnamed port.
    std::function<QString()> portName;
    // The address box checked as a button's click checks it (which may show its message);
    // the address, or nullopt when the click would stop there.
    std::function<std::optional<uint8_t>()> checkAddress;
    // Sends `command` as its button does after the check; the frame sent, or empty when
    // nothing could be.
    std::function<std::vector<uint8_t>(vantori::Command)> sendCommand;
    // Sends a complete MODBUS-RTU frame by the custom command's path.
    std::function<void(const std::vector<uint8_t>&)> sendFrame;
    // Sets the window's radios and range list; what it changed, in words.
    std::function<QString(const vantori::ReadBackSettings&)> applySettings;
    // The meter profile replies are read with now (the reading strip's); unset: the built-in
    // GenericProfile(). The reference may change or dangle after the next call: copy it.
    std::function<const vantori::MeterProfile&()> profile;
    // The language verdicts are told in; unset: Chinese.
    std::function<vantori::Language()> language;
};

}  // namespace transactions
