// vantori-sim seen from the line: raw bytes written to its pseudo-terminal, as a meter's
// input would arrive, and what comes back.
#include <signal.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <set>
#include <string>
#include <thread>

#include "cli/TermiosPort.h"
#include "protocol/CommandSet.h"
#include "protocol/Frame.h"
#include "protocol/ModbusRtu.h"
#include "protocol/VarnoReader.h"
#include "support/ByteList.h"
#include "support/Process.h"

namespace vantori::test {
namespace {

using cli::TermiosPort;
using Clock = TermiosPort::Clock;
using std::chrono::milliseconds;

class Wire : public testing::Test {
  protected:
    explicit Wire(std::vector<std::string> simArgs = {"--address", "5"}) : sim(simArgs) {}

    void SetUp() override {
        ASSERT_FALSE(sim.Path().empty()) << sim.ErrText();
        std::string error;
        line = TermiosPort::Open(sim.Path(), 9600, Parity::None, StopBits::One, error);
        ASSERT_NE(line, nullptr) << error;
    }
    void TearDown() override {
        line.reset();
        EXPECT_EQ(sim.Stop(SIGTERM), 0);
    }

    // Everything that arrives within `window`.
    std::vector<uint8_t> Collect(milliseconds window) {
        std::vector<uint8_t> got;
        const auto end = Clock::now() + window;
        bool failed = false;
        while (Clock::now() < end && !failed) {
            const auto bytes = line->ReadUntil(end, failed);
            got.insert(got.end(), bytes.begin(), bytes.end());
        }
        return got;
    }

    // Reads until `count` bytes have come or `limit` has passed, whichever is first: a loaded
    // machine may answer late, never early.
    std::vector<uint8_t> CollectAtLeast(size_t count, milliseconds limit) {
        std::vector<uint8_t> got;
        const auto end = Clock::now() + limit;
        bool failed = false;
        while (got.size() < count && Clock::now() < end && !failed) {
            const auto bytes = line->ReadUntil(end, failed);
            got.insert(got.end(), bytes.begin(), bytes.end());
        }
        return got;
    }

    // The VARNO frames in `bytes` whose sum is good.
    static std::vector<std::vector<uint8_t>> Frames(const std::vector<uint8_t>& bytes) {
        VarnoReader reader;
        reader.Feed(bytes);
        std::vector<std::vector<uint8_t>> frames;
        while (auto f = reader.Next()) {
            if (f->sumOk)
                frames.push_back(f->body);
        }
        return frames;
    }

    SimProcess sim;
    std::unique_ptr<TermiosPort> line;
};

// The measurement of a scan-data reply body: a signed 32-bit count, low byte first.
int32_t MeasurementOf(const std::vector<uint8_t>& body) {
    return static_cast<int32_t>(uint32_t{body.at(4)} | uint32_t{body.at(5)} << 8 |
                                uint32_t{body.at(6)} << 16 | uint32_t{body.at(7)} << 24);
}

// A meter that shows one fixed reading.
class FixedWire : public Wire {
  protected:
    FixedWire() : Wire({"--address", "5", "--value", "-1234"}) {}
};

// A bus of 32 meters, 7 of them dead.
class BusWire : public Wire {
  protected:
    BusWire() : Wire({"--address", "1-32", "--silent", "7"}) {}
};

// A meter on a slow line: 3.5 characters of silence last 128 ms at 300 baud.
class SlowWire : public Wire {
  protected:
    SlowWire() : Wire({"--address", "5", "--baud", "300"}) {}
};

TEST_F(Wire, VarnoFramesAreFoundAmongNoiseAndBadSumsIgnored) {
    // Noise, a frame with a bad sum, a frame for another address, then two good frames.
    const auto bytes = Bytes(
        "00 13 AA 55 02 F4 00 F7 AA 55 04 F4 06 80 01 7E 7F AA 55 02 F4 00 F6 "
        "AA 55 04 FE 05 80 01 87");
    ASSERT_TRUE(line->WriteAll(bytes));
    const auto frames = Frames(Collect(milliseconds(300)));
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0][3], 0xF4);  // information, then
    EXPECT_EQ(frames[1][3], 0xFE);  // a measurement
}

TEST_F(SlowWire, AVarnoFrameSplitAcrossWritesStillCompletes) {
    const auto frame = BuildFrame(*BuildCommand(Command::GetInfo, InterfaceMode::MODE_RS232, {}));
    ASSERT_TRUE(line->WriteAll(std::span(frame).first(3)));
    std::this_thread::sleep_for(milliseconds(30));  // well inside the line's silence
    ASSERT_TRUE(line->WriteAll(std::span(frame).subspan(3)));
    // The 14-byte reply takes 470 ms at 300 baud.
    EXPECT_EQ(Frames(Collect(milliseconds(1000))).size(), 1u);
}

TEST_F(Wire, ASilenceDropsAPartialVarnoFrame) {
    const auto frame = BuildFrame(*BuildCommand(Command::GetInfo, InterfaceMode::MODE_RS232, {}));
    // Cut by a silence (4 ms at 9600 baud), the frame is two broken pieces: no answer.
    ASSERT_TRUE(line->WriteAll(std::span(frame).first(3)));
    std::this_thread::sleep_for(milliseconds(30));
    ASSERT_TRUE(line->WriteAll(std::span(frame).subspan(3)));
    EXPECT_TRUE(Collect(milliseconds(200)).empty());
    // A stray header would read the next request's AA as a length of 170 and swallow what
    // follows; after the silence the request is read from its own header and answered.
    ASSERT_TRUE(line->WriteAll(Bytes("AA 55")));
    std::this_thread::sleep_for(milliseconds(30));
    ASSERT_TRUE(line->WriteAll(frame));
    const auto frames = Frames(Collect(milliseconds(300)));
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0][3], 0xF4);
}

TEST_F(Wire, ModbusFramesEndAtASilenceAndNeedTheirCrc) {
    // A bad CRC: silence.
    ASSERT_TRUE(line->WriteAll(Bytes("05 03 00 01 00 03 55 8E")));
    EXPECT_TRUE(Collect(milliseconds(200)).empty());
    // A good request cut by a long silence is two broken frames: silence again.
    const auto request = Bytes("05 03 00 01 00 03 55 8F");
    ASSERT_TRUE(line->WriteAll(std::span(request).first(4)));
    std::this_thread::sleep_for(milliseconds(30));
    ASSERT_TRUE(line->WriteAll(std::span(request).subspan(4)));
    EXPECT_TRUE(Collect(milliseconds(200)).empty());
    // Whole, it is answered.
    ASSERT_TRUE(line->WriteAll(request));
    const auto reply = Collect(milliseconds(200));
    EXPECT_EQ(reply.size(), 11u);
    EXPECT_TRUE(ModbusCrcOk(reply));
}

TEST_F(Wire, RequestDataStreamsMeasurementsUntilStopData) {
    ASSERT_TRUE(line->WriteAll(
        BuildFrame(*BuildCommand(Command::RequestData, InterfaceMode::MODE_RS232, {}))));
    const auto streamed = Frames(Collect(milliseconds(450)));
    ASSERT_GE(streamed.size(), 3u);  // the first at once, then one per 100 ms
    for (const auto& body : streamed)
        EXPECT_EQ(body[3], 0xFE);

    ASSERT_TRUE(line->WriteAll(
        BuildFrame(*BuildCommand(Command::StopData, InterfaceMode::MODE_RS232, {}))));
    const auto stopping = Frames(Collect(milliseconds(150)));
    ASSERT_FALSE(stopping.empty());
    EXPECT_EQ(stopping.back()[3], 0xF2);  // the acknowledgement ends the stream
    EXPECT_TRUE(Collect(milliseconds(300)).empty());
}

TEST_F(Wire, AStreamShowsTheMeasurementMove) {
    ASSERT_TRUE(line->WriteAll(
        BuildFrame(*BuildCommand(Command::RequestData, InterfaceMode::MODE_RS232, {}))));
    const auto streamed = Frames(Collect(milliseconds(2000)));
    ASSERT_TRUE(line->WriteAll(
        BuildFrame(*BuildCommand(Command::StopData, InterfaceMode::MODE_RS232, {}))));
    // Over 1.4 s the slow wave moves more than its noise, wherever it is in its period: even
    // astride the crest it falls 12 counts 0.7 s either side.
    ASSERT_GE(streamed.size(), 15u);
    int32_t low = INT32_MAX;
    int32_t high = INT32_MIN;
    for (const auto& body : streamed) {
        const int32_t v = MeasurementOf(body);
        EXPECT_GE(v, 1234 - 500 - 3);
        EXPECT_LE(v, 1234 + 500 + 3);
        low = std::min(low, v);
        high = std::max(high, v);
    }
    EXPECT_LT(low, high);
}

TEST_F(FixedWire, AFixedMeasurementNeverMoves) {
    ASSERT_TRUE(line->WriteAll(
        BuildFrame(*BuildCommand(Command::RequestData, InterfaceMode::MODE_RS232, {}))));
    const auto streamed = Frames(Collect(milliseconds(450)));
    ASSERT_TRUE(line->WriteAll(
        BuildFrame(*BuildCommand(Command::StopData, InterfaceMode::MODE_RS232, {}))));
    ASSERT_GE(streamed.size(), 3u);
    for (const auto& body : streamed)
        EXPECT_EQ(MeasurementOf(body), -1234);
    Collect(milliseconds(100));  // the stop's acknowledgement
    // MODBUS-RTU register 0000 holds it as a signed 16-bit value: FB2E.
    ASSERT_TRUE(line->WriteAll(Bytes("05 03 00 00 00 01 85 8E")));
    const auto reply = Collect(milliseconds(200));
    ASSERT_EQ(reply.size(), 7u);
    EXPECT_EQ(reply[3], 0xFB);
    EXPECT_EQ(reply[4], 0x2E);
}

TEST_F(Wire, EveryRequestGetsOneReplyInOrder) {
    // Back-to-back requests of both kinds, each after the previous reply's silence.
    for (int i = 0; i < 20; ++i) {
        const InterfaceMode mode = i % 2 ? InterfaceMode::MODE_MODBUS : InterfaceMode::MODE_RS485;
        ASSERT_TRUE(
            line->WriteAll(BuildFrame(*BuildCommand(Command::GetInfo, mode, {5, 0, 0, 0}))));
        const size_t expected = mode == InterfaceMode::MODE_MODBUS ? 11u : 14u;
        // A second reply, or one too long, shows up as the wrong size in the next round.
        const auto reply = CollectAtLeast(expected, milliseconds(2000));
        EXPECT_EQ(reply.size(), expected) << "request " << i;
    }
}

// Each meter of the bus answers its own address alone, with its own reading; the dead one
// stays silent, in MODBUS-RTU and in VARNO RS485 alike.
TEST_F(BusWire, EachMeterAnswersItsOwnAddress) {
    std::set<int16_t> readings;
    for (int address = 1; address <= 32; ++address) {
        const auto a = uint8_t(address);
        ASSERT_TRUE(line->WriteAll(
            BuildFrame(*BuildCommand(Command::ScanData, InterfaceMode::MODE_MODBUS, {a}))));
        if (address == 7) {
            EXPECT_EQ(Collect(milliseconds(150)), std::vector<uint8_t>{});
            continue;
        }
        const auto reply = CollectAtLeast(7, milliseconds(2000));
        ASSERT_EQ(reply.size(), 7u) << address;
        EXPECT_EQ(reply[0], a);
        readings.insert(int16_t(reply[3] << 8 | reply[4]));
        EXPECT_EQ(Collect(milliseconds(20)), std::vector<uint8_t>{}) << "one answer only";
    }
    EXPECT_GT(readings.size(), 20u);  // each wave at its own phase
    for (const uint8_t a : {3, 7}) {
        ASSERT_TRUE(line->WriteAll(
            BuildFrame(*BuildCommand(Command::GetInfo, InterfaceMode::MODE_RS485, {a}))));
        const auto frames = Frames(Collect(milliseconds(a == 7 ? 150 : 300)));
        if (a == 7) {
            EXPECT_TRUE(frames.empty());
            continue;
        }
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0].at(2), a);  // L F3 aa: the address it answers from
    }
}

}  // namespace
}  // namespace vantori::test
