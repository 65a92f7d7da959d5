// Bytes from a Modbus TCP server read through the master's side of a connection, in parts cut
// where the first input byte says, after a request of transaction 1. Nothing past one ADU is
// ever held, every cut keeps the header's word, and a refused header takes nothing more.
#include <algorithm>
#include <cstdlib>
#include <span>
#include <vector>

#include "protocol/ModbusRtu.h"
#include "protocol/ModbusTcp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    using namespace vantori;
    const std::span<const uint8_t> bytes(data + 1, size - 1);
    const size_t step = 1 + data[0] % 32;

    ModbusTcpClient client;
    const uint8_t request[] = {0x01, 0x03, 0x00, 0x00, 0x00, 0x01, 0x84, 0x0A};
    if (!client.Wrap(request))
        std::abort();
    std::vector<MbapHeard> heard;
    for (size_t at = 0; at < bytes.size(); at += step) {
        const size_t before = heard.size();
        const bool broken = client.Broken();
        client.Feed(bytes.subspan(at, std::min(step, bytes.size() - at)), heard);
        if (broken && heard.size() != before)
            std::abort();
        if (client.Held() >= kMbapMaxAdu)
            std::abort();
    }
    size_t valid = 0;
    for (const MbapHeard& h : heard) {
        if (h.adu.size() > kMbapMaxAdu)
            std::abort();
        if (h.fault == Verdict::Valid) {
            // The RTU frame holds the unit id and the PDU, and a CRC.
            if (h.rtu.size() + 4 != h.adu.size() || !ModbusCrcOk(h.rtu) || ++valid > 1)
                std::abort();
        } else if (h.reason.empty() || !h.rtu.empty()) {
            std::abort();
        }
    }

    // The reader alone, in one go: cuts come out one at a time and add up to what it took.
    MbapReader reader;
    std::span<const uint8_t> rest = bytes;
    size_t inCuts = 0;
    while (!rest.empty()) {
        const size_t used = reader.Feed(rest);
        rest = rest.subspan(used);
        if (!reader.Ready()) {
            if (used == 0 && !reader.Broken())
                std::abort();
            break;
        }
        if (reader.Feed(rest) != 0)
            std::abort();
        inCuts += reader.Take().bytes.size();
    }
    if (inCuts + reader.Held() + rest.size() != bytes.size())
        std::abort();
    return 0;
}
