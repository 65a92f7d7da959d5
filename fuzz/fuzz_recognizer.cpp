// Received bytes in any mode: the first input byte picks the mode (and may switch it midway).
#include <cstdlib>
#include <span>

#include "protocol/AddressSearch.h"
#include "protocol/ReplyRecognizer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    // One byte yields three modes through different shifts: 0x04 gives 1 for the first half, 1 for
    // the tick and 0 for the second half.
    const auto modeOf = [](uint8_t b) { return static_cast<vantori::InterfaceMode>(b % 3); };
    vantori::ReplyRecognizer rx;
    vantori::AddressSearch search;
    rx.SetExpectedAddress(data[0] & 0x80 ? std::optional<uint8_t>(data[0]) : std::nullopt);
    search.Start(modeOf(data[0]), rx);
    const std::span<const uint8_t> bytes(data + 1, size - 1);
    const size_t half = bytes.size() / 2;
    rx.Feed(bytes.first(half), modeOf(data[0]));
    const auto step = search.Tick(modeOf(data[0] >> 2), rx);
    const bool collected = modeOf(data[0]) == vantori::InterfaceMode::MODE_MODBUS;
    // When the first half was fed as MODBUS, a find must be its first byte and that half exactly
    // 11 bytes, so only inputs of 23 or 24 bytes may find one.
    if (step.found && collected && (step.found != bytes[0] || half != 11))
        std::abort();
    rx.Feed(bytes.subspan(half), modeOf(data[0] >> 4));
    (void)rx.CheckScanReply();
    // CheckScanReply must leave no held bytes and no open frame.
    if (rx.RxLen() != 0 || rx.InFrame())
        std::abort();
    return 0;
}
