// Bytes from a device server read through the Telnet decoder and the COM port client, fed in
// two parts split where the first input byte says. Data never outgrows the input, a kept
// subnegotiation never outgrows its bound, and escaped data decodes back to itself.
#include <cstdlib>
#include <span>
#include <vector>

#include "protocol/ComPortControl.h"
#include "protocol/Telnet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    using namespace vantori::telnet;
    const std::span<const uint8_t> bytes(data + 1, size - 1);
    const size_t split = bytes.empty() ? 0 : data[0] % (bytes.size() + 1);

    TelnetDecoder decoder;
    ComPortClient client;
    client.Start();
    client.RequestSettings(9600, 8, vantori::Parity::None, vantori::StopBits::One);
    std::vector<uint8_t> out, clientData, reply;
    std::vector<TelnetEvent> events;
    for (auto part : {bytes.first(split), bytes.subspan(split)}) {
        decoder.Feed(part, out, events);
        client.Receive(part, clientData, reply);
    }
    if (out.size() > bytes.size() || out != clientData)
        std::abort();
    for (const TelnetEvent& e : events) {
        if (e.payload.size() > kMaxSubnegotiation)
            std::abort();
    }
    // Each answer is one three-byte negotiation, for at least three received bytes.
    if (reply.size() % 3 != 0 || reply.size() > bytes.size())
        std::abort();

    TelnetDecoder again;
    std::vector<uint8_t> back;
    std::vector<TelnetEvent> none;
    again.Feed(EscapeIac(bytes), back, none);
    if (!none.empty() || back.size() != bytes.size() ||
        !std::equal(back.begin(), back.end(), bytes.begin()))
        std::abort();
    return 0;
}
