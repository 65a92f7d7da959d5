/*
 * Drives AddressSearch through whole searches with neither a serial port nor a clock. Start gives
 * the probe for address 0; each Tick then judges what the ReplyRecognizer took in since the last
 * probe and gives the next probe or the end. The tests share RunSearch, which plays the bus by
 * feeding replies to the same recognizer that the search reads.
 */
#include <gtest/gtest.h>

#include "protocol/AddressSearch.h"
#include "protocol/Frame.h"
#include "support/ByteList.h"
#include "support/CrcOracle.h"

namespace vantori {
namespace {

using test::Bytes;

// Builds the 11-byte answer to a MODBUS probe: address, function 03, byte count 06, three
// registers and the CRC. The address has to be set before the CRC is appended, because the CRC
// covers it.
std::vector<uint8_t> ProbeReply(uint8_t address) {
    auto reply = Bytes("00 03 06 00 01 00 02 00 03");
    reply[0] = address;
    test::AppendBitwiseCrc(reply);
    return reply;
}

// Runs a whole search; `respond` may feed a reply to the recognizer after each probe.
struct Run {
    std::vector<uint8_t> probed;
    // Runs parallel to probed: frames[i] is the frame sent to address probed[i].
    std::vector<std::vector<uint8_t>> frames;
    std::vector<uint8_t> found;
    int ticks = 0;
};

// Start sends the first probe before any tick, so a search of N addresses takes N ticks: the first
// N - 1 each bring a probe, and the last only judges the final reply and ends the search.
template <typename Respond>
Run RunSearch(InterfaceMode mode, Respond respond) {
    Run run;
    ReplyRecognizer rx;
    AddressSearch search;
    auto record = [&](const ScanProbe& p) {
        run.probed.push_back(p.address);
        run.frames.push_back(BuildFrame(p.payload));
        // The reply goes in right after its probe, so it is the next Tick that judges it.
        respond(p.address, rx);
    };
    record(search.Start(mode, rx));
    while (search.IsScanning()) {
        const auto step = search.Tick(mode, rx);
        ++run.ticks;
        // A find belongs to the probe before this tick, while a probe in the same step is already
        // for the next address.
        if (step.found)
            run.found.push_back(*step.found);
        if (step.probe)
            record(*step.probe);
        EXPECT_EQ(step.finished, !search.IsScanning());
        // The longest search here takes 248 ticks; the limit keeps one that never finishes from
        // hanging the test run.
        if (run.ticks > 1000)
            break;
    }
    return run;
}

TEST(AddressSearch, ProbesEveryAddressOfTheMode) {
    const auto silent = [](uint8_t, ReplyRecognizer&) {};
    const auto rs485 = RunSearch(InterfaceMode::MODE_RS485, silent);
    // Both modes start at address 0, so 0 to 100 makes 101 probes and 0 to 247 makes 248.
    ASSERT_EQ(rs485.probed.size(), 101u);
    EXPECT_EQ(rs485.probed.front(), 0);
    EXPECT_EQ(rs485.probed.back(), 100);
    EXPECT_EQ(rs485.frames[1], Bytes("AA 55 04 F4 01 80 01 79"));
    EXPECT_EQ(rs485.ticks, 101);

    const auto modbus = RunSearch(InterfaceMode::MODE_MODBUS, silent);
    ASSERT_EQ(modbus.probed.size(), 248u);
    EXPECT_EQ(modbus.probed.back(), 247);
    EXPECT_EQ(modbus.frames[0], Bytes("00 03 00 01 00 03 55 DA"));
    // Only the address byte and the CRC differ from the frame for address 0.
    EXPECT_EQ(modbus.frames[1], Bytes("01 03 00 01 00 03 54 0B"));
    EXPECT_EQ(modbus.ticks, 248);
    EXPECT_TRUE(modbus.found.empty());
}

TEST(AddressSearch, ValidRepliesAreAdoptedToTheEnd) {
    struct Case {
        std::vector<uint8_t> answering;  // addresses that answer with a valid reply
        std::vector<uint8_t> found;
    };
    const Case cases[] = {
        {{0x05}, {0x05}},
        {{0x05, 0x30}, {0x05, 0x30}},  // the later one stays in the box
        {{0xF7}, {0xF7}},              // checked on the tick that stops the search
    };
    for (const auto& c : cases) {
        const auto run =
            RunSearch(InterfaceMode::MODE_MODBUS, [&](uint8_t address, ReplyRecognizer& rx) {
                for (uint8_t a : c.answering) {
                    if (a == address)
                        rx.Feed(ProbeReply(a), InterfaceMode::MODE_MODBUS);
                }
            });
        EXPECT_EQ(run.found, c.found);
        EXPECT_EQ(run.probed.size(), 248u);  // the search goes on after a find
    }
}

TEST(AddressSearch, BadRepliesAreIgnored) {
    const auto run =
        RunSearch(InterfaceMode::MODE_MODBUS, [](uint8_t address, ReplyRecognizer& rx) {
            auto reply = ProbeReply(address);
            if (address == 5)
                reply.back() ^= 0xFF;  // bad CRC
            if (address == 6)
                reply.pop_back();  // 10 bytes
            // The first 11 bytes are still a valid reply, but the extra byte is enough to have it
            // ignored.
            if (address == 7)
                reply.push_back(0);  // 12 bytes
            if (address >= 5 && address <= 7)
                rx.Feed(reply, InterfaceMode::MODE_MODBUS);
        });
    EXPECT_TRUE(run.found.empty());
}

TEST(AddressSearch, StopRestartAndModeChange) {
    ReplyRecognizer rx;
    AddressSearch search;
    // Stop tells whether a search was running: false here, before any Start, and true below in
    // mid-search.
    EXPECT_FALSE(search.Stop());
    EXPECT_FALSE(search.Tick(InterfaceMode::MODE_MODBUS, rx).probe);

    search.Start(InterfaceMode::MODE_MODBUS, rx);
    for (int i = 0; i < 10; ++i)
        search.Tick(InterfaceMode::MODE_MODBUS, rx);
    EXPECT_EQ(search.ScanAddress(), 10);
    EXPECT_EQ(search.Start(InterfaceMode::MODE_MODBUS, rx).address,
              0);  // a second start begins again
    EXPECT_TRUE(search.Stop());
    EXPECT_FALSE(search.IsScanning());

    // Each tick uses the mode in force: a MODBUS search past 100 ends on a tick in mode 1.
    search.Start(InterfaceMode::MODE_MODBUS, rx);
    // This leaves the search at address 120, which MODBUS still allows but RS485, ending at 100,
    // does not.
    for (int i = 0; i < 120; ++i)
        search.Tick(InterfaceMode::MODE_MODBUS, rx);
    const auto step = search.Tick(InterfaceMode::MODE_RS485, rx);
    EXPECT_TRUE(step.finished);
    EXPECT_FALSE(step.probe);

    // In mode 1 the probe is a VARNO body; mode 0 falls back to the MODBUS request.
    search.Start(InterfaceMode::MODE_RS485, rx);
    EXPECT_EQ(search.Tick(InterfaceMode::MODE_RS485, rx).probe->payload.kind, FrameKind::Varno);
    EXPECT_EQ(search.Tick(InterfaceMode::MODE_RS232, rx).probe->payload.kind, FrameKind::Modbus);
}

// Indexes up to 1, -1 among them, get the slow period and those from 2 the fast one. A full MODBUS
// search of 248 ticks thus takes 49.6 s at 200 ms and 12.4 s at 50 ms.
TEST(AddressSearch, TickPeriodBySpeedIndex) {
    const std::pair<int, int> cases[] = {{-1, 200}, {0, 200}, {1, 200}, {2, 50}, {3, 50}, {7, 50}};
    for (const auto& [index, period] : cases)
        EXPECT_EQ(AddressSearch::TickPeriodMs(index), period);
}

}  // namespace
}  // namespace vantori
