// The custom command box in each interface mode: a refused or empty command yields no byte,
// a VARNO body is framed from exactly its first L bytes, and what was not read is the text's
// tail.
#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "protocol/HexText.h"
#include "protocol/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<uint8_t> parsed;
    vantori::ParseHexText(text, parsed);
    for (auto mode : {vantori::InterfaceMode::MODE_RS232, vantori::InterfaceMode::MODE_RS485,
                      vantori::InterfaceMode::MODE_MODBUS}) {
        const vantori::CustomCommand c = vantori::BuildCustomCommand(mode, text);
        // What was not read runs to the end of the text; its word lies within it.
        if (c.unread > 0 && (c.unreadFrom + c.unread != text.size() || c.unreadToken > c.unread ||
                             (c.unreadToken == 0) != c.atLineBreak)) {
            std::abort();
        }
        // Nothing parsed: empty when nothing was left unread, not hexadecimal otherwise.
        if (c.status == vantori::CustomStatus::Empty && (!parsed.empty() || c.unread > 0))
            std::abort();
        if (c.status == vantori::CustomStatus::NotHex && (!parsed.empty() || c.unread == 0))
            std::abort();
        if (c.status == vantori::CustomStatus::TooLong &&
            (mode != vantori::InterfaceMode::MODE_MODBUS ||
             parsed.size() <= vantori::kCustomModbusMax)) {
            std::abort();
        }
        if (c.status != vantori::CustomStatus::Ready) {
            if (!c.payload.bytes.empty())
                std::abort();
            continue;
        }
        const auto frame = vantori::BuildFrame(c.payload);
        if (static_cast<size_t>(c.bytesGiven) != parsed.size())
            std::abort();
        if (mode == vantori::InterfaceMode::MODE_MODBUS) {
            // A request is sent whole or not at all, and never beyond one RTU frame.
            if (frame.size() != parsed.size() + 2 || frame.size() > 256 || c.bytesLeftOut != 0)
                std::abort();
        } else {
            const size_t length = parsed.at(0);
            if (length > parsed.size())
                std::abort();
            if (frame.size() != length + 4)
                std::abort();
            // Every byte given is either in the body or counted as left out.
            if (std::max<size_t>(length, 1) + static_cast<size_t>(c.bytesLeftOut) != parsed.size())
                std::abort();
            if (!std::equal(frame.begin() + 2, frame.end() - 2, parsed.begin()))
                std::abort();
        }
    }
    return 0;
}
