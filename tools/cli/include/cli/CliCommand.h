// From the cli's words to a payload: the mode, the address and the command named after the
// window's buttons, checked by the window's rules.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/Frame.h"
#include "protocol/InterfaceMode.h"
#include "protocol/LineSettings.h"

namespace vantori::cli {

// "rs232", "rs485" or "modbus"; nullopt for anything else.
std::optional<InterfaceMode> ParseMode(std::string_view text);
// The word ParseMode takes for `mode`.
const char* ModeText(InterfaceMode mode);
// "none", "odd" or "even"; nullopt for anything else.
std::optional<Parity> ParseParity(std::string_view text);
// The word ParseParity takes for `parity`.
const char* ParityText(Parity parity);

struct PayloadResult {
    std::optional<Payload> payload;
    std::string error;  // set when payload is empty: names the argument at fault
    std::string note;   // set when the payload leaves out part of what was given: says how much
};

// Builds the payload of `command` (request-data, stop-data, get-info, scan-data,
// change-address NEW, set-range ITEM, show-value V, set-rate R, set-point P, set-baud B,
// custom HEX...) in `mode`. `address` is the --address text, nullopt when none was given; it
// is checked as the window checks its address box (decimal 1..100 in rs485, one hexadecimal
// byte 01..F7 in modbus, not used in rs232). `values` are the words after the command.
PayloadResult BuildCliPayload(InterfaceMode mode, const std::optional<std::string>& address,
                              std::string_view command, const std::vector<std::string>& values);

}  // namespace vantori::cli
