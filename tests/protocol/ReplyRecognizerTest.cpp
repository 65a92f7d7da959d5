/*
 * Drives the reply recognizer byte by byte and in chunks, and checks both its verdicts and the
 * state it leaves behind. In the two VARNO modes it looks for a header, collects L + 2 bytes after
 * it, judges them and resets itself. In MODBUS mode it only collects, and the verdict comes from
 * CheckScanReply after BeginProbe and the feeding of the bytes, in that order. VarnoReply and
 * ProbeReply build the frames, so a row can spoil one property and leave the rest right.
 */
#include <gtest/gtest.h>

#include "protocol/ReplyRecognizer.h"
#include "support/ByteList.h"
#include "support/CrcOracle.h"

namespace vantori {
namespace {

using test::Bytes;

// A VARNO reply as a meter sends it: header, body with code F3 and the address, 16-bit sum.
std::vector<uint8_t> VarnoReply(uint8_t address, std::vector<uint8_t> data = {}) {
    // The leading 0 holds the place of the length byte, which is known only once the data is in.
    std::vector<uint8_t> body{0, 0xF3, address};
    body.insert(body.end(), data.begin(), data.end());
    // The length counts itself, the code, the address and the data, but not the sum: VarnoReply(1)
    // gives 03 F3 01. One byte holds it, so data may have at most 252 bytes.
    body[0] = static_cast<uint8_t>(body.size());
    uint16_t sum = 0;
    for (uint8_t b : body)
        sum = static_cast<uint16_t>(sum + b);
    // The header stays out of the sum, which goes high byte first: 03 + F3 + 01 = 00F7, so the
    // frame is AA 55 03 F3 01 00 F7.
    std::vector<uint8_t> frame{0xAA, 0x55};
    frame.insert(frame.end(), body.begin(), body.end());
    frame.push_back(static_cast<uint8_t>(sum >> 8));
    frame.push_back(static_cast<uint8_t>(sum));
    return frame;
}

TEST(ReplyRecognizer, CollectsAVarnoReplyAndResets) {
    ReplyRecognizer rx;
    const auto bytes = Bytes("AA 55 04 F3 01 00 00 F8");
    // Stops one byte short, so that the half-collected state can be looked at before the last byte
    // completes the reply.
    for (size_t i = 0; i + 1 < bytes.size(); ++i) {
        EXPECT_EQ(rx.Feed(bytes[i], InterfaceMode::MODE_RS485), ReplyEvent::None) << i;
    }
    EXPECT_TRUE(rx.InFrame());
    // AA 55 is not stored: the five bytes are 04 F3 01 00 and the high byte of the sum. With L = 4
    // the reply is complete at 4 + 2 = 6.
    EXPECT_EQ(rx.RxLen(), 5);
    EXPECT_EQ(rx.Buffer()[0], 0x04);
    EXPECT_EQ(rx.Buffer()[4], 0x00);
    EXPECT_EQ(rx.Feed(bytes.back(), InterfaceMode::MODE_RS485), ReplyEvent::VarnoValid);
    EXPECT_FALSE(rx.InFrame());
    EXPECT_FALSE(rx.SyncSeen());
    EXPECT_EQ(rx.RxLen(), 0);
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(rx.Buffer()[i], 0) << i;
}

TEST(ReplyRecognizer, VerdictsByExpectedAddress) {
    struct Case {
        InterfaceMode mode;
        std::optional<uint8_t> expected;
        std::vector<uint8_t> bytes;
        ReplyEvent event;
    };
    // 03 F3 01 sums to F7; flipping the lowest bit sends F6.
    auto badSum = VarnoReply(1);
    badSum.back() ^= 1;
    // The sum is right, 03 + F4 + 01 = F8, so only the code F4 can make this reply invalid.
    auto badCode = Bytes("AA 55 03 F4 01 00 F8");
    // The address decides only in RS485 and only when one is expected: a reply from 9 passes in
    // RS232 although 2 is expected.
    const Case cases[] = {
        {InterfaceMode::MODE_RS485, 1, VarnoReply(1, {0x12, 0x34}), ReplyEvent::VarnoValid},
        {InterfaceMode::MODE_RS485, 2, VarnoReply(1), ReplyEvent::VarnoInvalid},
        {InterfaceMode::MODE_RS232, std::nullopt, VarnoReply(9), ReplyEvent::VarnoValid},
        {InterfaceMode::MODE_RS232, 2, VarnoReply(9), ReplyEvent::VarnoValid},
        {InterfaceMode::MODE_RS485, std::nullopt, VarnoReply(9), ReplyEvent::VarnoValid},
        {InterfaceMode::MODE_RS485, 1, badSum, ReplyEvent::VarnoInvalid},
        {InterfaceMode::MODE_RS232, std::nullopt, badCode, ReplyEvent::VarnoInvalid},
        // A 0x55 opens a frame whenever an 0xAA came since the last reset.
        {InterfaceMode::MODE_RS485, 1, Bytes("AA 11 55 04 F3 01 00 00 F8"), ReplyEvent::VarnoValid},
        {InterfaceMode::MODE_RS485, 1, Bytes("55 04 F3 01 00 00 F8"), ReplyEvent::None},
    };
    for (const auto& c : cases) {
        ReplyRecognizer rx;
        rx.SetExpectedAddress(c.expected);
        ReplyEvent last = ReplyEvent::None;
        for (uint8_t b : c.bytes) {
            // The event comes with the byte that completes a reply and is None for the others, so
            // the last real one is kept. A stream that opens no frame leaves None.
            const ReplyEvent e = rx.Feed(b, c.mode);
            if (e != ReplyEvent::None)
                last = e;
        }
        EXPECT_EQ(last, c.event) << testing::PrintToString(c.bytes);
        // The verdict outlives the reset that follows every complete reply.
        EXPECT_EQ(rx.LastVarnoReply(), c.event) << testing::PrintToString(c.bytes);
    }
}

TEST(ReplyRecognizer, ChunkFeedCountsRepliesSplitAnywhere) {
    std::vector<uint8_t> stream = Bytes("00 13");
    for (int i = 0; i < 5; ++i) {
        const auto reply = VarnoReply(3, {static_cast<uint8_t>(i)});
        stream.insert(stream.end(), reply.begin(), reply.end());
    }
    // Both ends are included, so one of the two chunks is empty in the first and last rounds.
    for (size_t split = 0; split <= stream.size(); ++split) {
        ReplyRecognizer rx;
        rx.SetExpectedAddress(3);
        const std::span<const uint8_t> all(stream);
        auto a = rx.Feed(all.first(split), InterfaceMode::MODE_RS485);
        auto b = rx.Feed(all.subspan(split), InterfaceMode::MODE_RS485);
        // A reply counts in the chunk that holds its last byte. The first one ends at byte 10,
        // after two noise bytes and eight of its own: split 9 gives 0 + 5, split 10 gives 1 + 4.
        EXPECT_EQ(a.valid + b.valid, 5u) << split;
        EXPECT_EQ(a.invalid + b.invalid, 0u) << split;
    }
}

// With L = 0 the reply is complete at 0 + 2 bytes after the header, too short to hold the code F3
// behind the length.
TEST(ReplyRecognizer, LengthZeroCompletesAfterTwoBytes) {
    ReplyRecognizer rx;
    EXPECT_EQ(rx.Feed(0xAA, InterfaceMode::MODE_RS232), ReplyEvent::None);
    EXPECT_EQ(rx.Feed(0x55, InterfaceMode::MODE_RS232), ReplyEvent::None);
    EXPECT_EQ(rx.Feed(0x00, InterfaceMode::MODE_RS232), ReplyEvent::None);
    EXPECT_EQ(rx.Feed(0x00, InterfaceMode::MODE_RS232), ReplyEvent::VarnoInvalid);
    EXPECT_FALSE(rx.InFrame());
}

TEST(ReplyRecognizer, LongLengthByteWrapsTheCountWithoutLeavingTheBuffer) {
    ReplyRecognizer rx;
    rx.Feed(0xAA, InterfaceMode::MODE_RS485);
    rx.Feed(0x55, InterfaceMode::MODE_RS485);
    rx.Feed(0xFF, InterfaceMode::MODE_RS485);
    // The length byte and these 255 make 256, where the one-byte count returns to 0.
    for (int i = 1; i < 256; ++i)
        ASSERT_EQ(rx.Feed(0x01, InterfaceMode::MODE_RS485), ReplyEvent::None) << i;
    EXPECT_EQ(rx.RxLen(), 0);  // wrapped; L + 2 = 257 is never reached
    // The 257th byte overwrites the length byte; the test goes on against the new value.
    EXPECT_EQ(rx.Feed(0x00, InterfaceMode::MODE_RS485), ReplyEvent::None);
    EXPECT_EQ(rx.Buffer()[0], 0x00);
    // The length is now 0, so the second byte after the wrap reaches 0 + 2 and closes the frame as
    // invalid.
    EXPECT_EQ(rx.Feed(0x01, InterfaceMode::MODE_RS485), ReplyEvent::VarnoInvalid);
}

TEST(ReplyRecognizer, ModbusModeOnlyCollects) {
    ReplyRecognizer rx;
    const auto bytes = Bytes("AA 55 02 F3 00 F5");
    for (uint8_t b : bytes)
        EXPECT_EQ(rx.Feed(b, InterfaceMode::MODE_MODBUS), ReplyEvent::None);
    // A complete, correct VARNO reply raises no event here, and its header bytes are counted like
    // the others.
    EXPECT_EQ(rx.RxLen(), bytes.size());
    EXPECT_FALSE(rx.SyncSeen());
    for (int i = 0; i < 300; ++i)
        rx.Feed(0x11, InterfaceMode::MODE_MODBUS);
    // 6 + 300 = 306 leaves 50 after the wrap.
    EXPECT_EQ(rx.RxLen(), (bytes.size() + 300) % 256);
}

// Answer to a read of three registers: address, function 03, byte count 06, the data and the CRC,
// eleven bytes. The address goes in before the CRC is computed, since the CRC covers it. A bad CRC
// keeps the length, so it fails for that reason alone.
std::vector<uint8_t> ProbeReply(uint8_t address, bool goodCrc = true) {
    auto reply = Bytes("00 03 06 00 01 00 02 00 03");
    reply[0] = address;
    test::AppendBitwiseCrc(reply);
    if (!goodCrc)
        reply.back() ^= 1;
    return reply;
}

TEST(ReplyRecognizer, ScanReplyNeedsElevenBytesAndTheCrc) {
    auto shortReply = ProbeReply(0x05);
    shortReply.pop_back();
    // Starts with a complete, correct reply, so it shows that the length must be exactly eleven,
    // not at least eleven.
    auto longReply = ProbeReply(0x05);
    longReply.push_back(0);
    const std::pair<std::vector<uint8_t>, std::optional<uint8_t>> cases[] = {
        {ProbeReply(0x05), 0x05},
        {Bytes("01 03 06 00 01 00 02 00 03 FD 74"), 0x01},
        {ProbeReply(0x05, false), std::nullopt},
        {shortReply, std::nullopt},
        {longReply, std::nullopt},
        {{}, std::nullopt},
    };
    for (const auto& [bytes, found] : cases) {
        ReplyRecognizer rx;
        rx.BeginProbe(InterfaceMode::MODE_MODBUS);
        // The eleven bytes less the two of the CRC.
        EXPECT_EQ(rx.ReplyLen(), 9);
        rx.Feed(bytes, InterfaceMode::MODE_MODBUS);
        EXPECT_EQ(rx.CheckScanReply(), found) << bytes.size();
        // The check empties the collection whether or not a meter was found, so leftovers do not
        // reach the next probe.
        EXPECT_EQ(rx.RxLen(), 0);
    }
}

}  // namespace
}  // namespace vantori
