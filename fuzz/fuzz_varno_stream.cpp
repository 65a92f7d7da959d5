// A byte stream cut into VARNO frames and read as requests, as the simulated meter reads the
// line: the first input byte splits the stream in two feeds.
#include <cstdlib>
#include <span>

#include "protocol/Checksum.h"
#include "protocol/VarnoReader.h"
#include "protocol/VarnoRequest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const std::span<const uint8_t> bytes(data + 1, size - 1);
    const size_t split = bytes.empty() ? 0 : data[0] % (bytes.size() + 1);
    vantori::VarnoReader reader;
    size_t taken = 0;
    for (auto part : {bytes.first(split), bytes.subspan(split)}) {
        reader.Feed(part);
        while (auto frame = reader.Next()) {
            const auto& body = frame->body;
            // Frames whose sum holds never overlap, so together they fit in what was fed
            // (a failed one may share bytes with the frame found after it). The length byte
            // tells the body's size.
            if (frame->sumOk)
                taken += body.size() + 4;
            if (taken > bytes.size())
                std::abort();
            if (!body.empty() && body[0] != body.size())
                std::abort();
            for (auto mode :
                 {vantori::InterfaceMode::MODE_RS232, vantori::InterfaceMode::MODE_RS485}) {
                if (auto request = vantori::DecodeVarnoRequest(body, mode)) {
                    if (request->params.size() +
                            (mode == vantori::InterfaceMode::MODE_RS485 ? 4 : 2) !=
                        body.size()) {
                        std::abort();
                    }
                }
            }
        }
    }
    if (reader.Pending() > bytes.size())
        std::abort();
    return 0;
}
