// The simulator's parts that need no port: line timing, faults and its command line.
#include <gtest/gtest.h>

#include <string>

#include "sim/Faults.h"
#include "sim/LineClock.h"
#include "sim/Measurement.h"
#include "sim/SimOptions.h"

namespace vantori::sim {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;

// Checks the simulator's timing arithmetic, output queue, fault injection, measured value and
// option parser without sleeping or opening a port. Times are handed in as made-up points and
// durations, so the queue and the wave can be asked about any moment at once, and the random
// faults start from fixed seeds. The parser is judged through its result, which carries both the
// options and an error text that is empty on success.
TEST(LineClock, CharacterTimeAndFrameGapFollowTheBaud) {
    // 10 bits at 9600 bit/s; the gap is 3.5 characters of 11 bits up to 19200, then 1.75 ms.
    EXPECT_EQ(std::chrono::duration_cast<microseconds>(CharTime(9600, 10)).count(), 1041);
    // 3.5 characters of 11 bits are 38.5 bits: 38.5 / 9600 s is 4010.4 us, which the cast
    // truncates to 4010. At 19200 it is 2005.2 us, hence 2005.
    EXPECT_EQ(std::chrono::duration_cast<microseconds>(FrameGap(9600)).count(), 4010);
    EXPECT_EQ(std::chrono::duration_cast<microseconds>(FrameGap(19200)).count(), 2005);
    // The formula would give about 1003 us here; above 19200 the fixed gap replaces it, so the
    // value is exact and needs no cast.
    EXPECT_EQ(FrameGap(38400), microseconds(1750));
    EXPECT_EQ(FrameGap(115200), microseconds(1750));
}

TEST(LineClock, QueueReleasesBytesAtTheirTimesAndKeepsTheLineBusy) {
    const Clock::time_point t0{};
    OutputQueue queue;
    const uint8_t first[] = {1, 2, 3};
    const uint8_t second[] = {4};
    // A byte is due once its own character time has passed, so these three are due at 1, 2 and 3
    // ms.
    queue.Push(first, t0, milliseconds(1));
    queue.Push(second, t0, milliseconds(1));  // waits behind the first reply
    EXPECT_EQ(queue.NextDue(), t0 + milliseconds(1));
    EXPECT_TRUE(queue.TakeDue(t0).empty());
    // A byte due exactly at the time asked for is included, and what is taken leaves the queue:
    // the next call returns only byte 3.
    EXPECT_EQ(queue.TakeDue(t0 + milliseconds(2)), (std::vector<uint8_t>{1, 2}));
    EXPECT_EQ(queue.TakeDue(t0 + milliseconds(3)), (std::vector<uint8_t>{3}));
    // The second reply was pushed at t0 too, but its byte is due at 4 ms, one character after the
    // first reply's last, and not at 1 ms.
    EXPECT_EQ(queue.NextDue(), t0 + milliseconds(4));
    queue.Clear();
    EXPECT_TRUE(queue.Empty());
    EXPECT_FALSE(queue.NextDue().has_value());
}

TEST(Faults, RatesZeroAndOneAreNeverAndAlways) {
    Faults never(0, 0, 7);
    Faults always(1, 1, 7);
    for (int i = 0; i < 100; ++i) {
        // Built anew in each round because MaybeCorrupt changes the reply in place.
        std::vector<uint8_t> reply{1, 2, 3, 4};
        EXPECT_FALSE(never.DropReply());
        EXPECT_FALSE(never.MaybeCorrupt(reply));
        EXPECT_EQ(reply, (std::vector<uint8_t>{1, 2, 3, 4}));
        EXPECT_TRUE(always.DropReply());
        EXPECT_TRUE(always.MaybeCorrupt(reply));
        // Byte k started as k + 1, so this counts the bytes that differ; a corrupted reply keeps
        // its length and has exactly one wrong byte.
        int changed = 0;
        for (size_t k = 0; k < reply.size(); ++k)
            changed += reply[k] != k + 1;
        EXPECT_EQ(changed, 1);
    }
}

TEST(Faults, AHalfRateDropsAboutHalfAndRepeatsForASeed) {
    Faults a(0.5, 0, 42);
    Faults b(0.5, 0, 42);
    int drops = 0;
    for (int i = 0; i < 2000; ++i) {
        const bool dropped = a.DropReply();
        // Both objects are asked once per round; an extra call on either would put their sequences
        // out of step.
        EXPECT_EQ(dropped, b.DropReply());
        drops += dropped;
    }
    // About 1000 drops are expected with a standard deviation near 22, so the bounds lie some nine
    // deviations away on each side.
    EXPECT_GT(drops, 800);
    EXPECT_LT(drops, 1200);
}

TEST(Measurement, TheWaveIsASineOfTheTimeGiven) {
    // 1234 + 500 sin(2 pi t / 20 s), rounded; the last row is a thousand hours in.
    const struct {
        // The last row, 3,600,005,000 ms, does not fit a signed 32-bit integer. It is 180 million
        // whole periods of 20 s plus 5 s, so the wave is at its peak of 1734 again.
        int64_t ms;
        int32_t wave;
    } cases[] = {
        {0, 1234},     {1'000, 1389},  {5'000, 1734},  {10'000, 1234},
        {15'000, 734}, {20'000, 1234}, {25'000, 1734}, {3'600'005'000, 1734},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WaveAt(std::chrono::milliseconds(c.ms)), c.wave) << c.ms << " ms";
}

TEST(Measurement, NoiseStaysWithinThreeCountsAndAFixedValueHasNone) {
    Measurement wave(5);
    Measurement fixed = Measurement::Fixed(-19999);
    bool low = false;
    bool high = false;
    for (int i = 0; i < 500; ++i) {
        const int32_t v = wave.At(std::chrono::milliseconds(5'000));
        // At 5 s the wave is at its peak, 1734, so three counts of noise give 1731 to 1737.
        EXPECT_GE(v, 1731);
        EXPECT_LE(v, 1737);
        low = low || v == 1731;
        high = high || v == 1737;
        // The times run from 0 to 18,463 ms, nearly a whole period, so a wave or noise added to
        // the fixed value would show.
        EXPECT_EQ(fixed.At(std::chrono::milliseconds(i * 37)), -19999);
    }
    EXPECT_TRUE(low && high);  // the whole band is used, not just the wave
}

TEST(SimOptions, ReadsEveryOption) {
    const auto r =
        ParseSimOptions({"--protocol", "modbus", "--address", "247", "--baud", "115200", "--link",
                         "/tmp/x", "--verbose", "--drop-rate", "0.25", "--corrupt-rate", "1",
                         "--trickle", "--echo", "--seed", "9", "--value", "-19999"});
    ASSERT_EQ(r.error, "");
    const SimOptions& o = r.options;
    EXPECT_EQ(o.protocol, Protocol::Modbus);
    EXPECT_EQ(o.addresses, std::vector<uint8_t>{247});
    EXPECT_EQ(o.baud, 115200u);
    EXPECT_EQ(o.link, "/tmp/x");
    EXPECT_TRUE(o.verbose && o.trickle && o.echo);
    EXPECT_DOUBLE_EQ(o.dropRate, 0.25);
    EXPECT_DOUBLE_EQ(o.corruptRate, 1.0);
    EXPECT_EQ(o.seed, 9u);
    EXPECT_EQ(o.value, -19999);
    // The upper end of the range; -19999 above is the lower end, and both are accepted.
    EXPECT_EQ(ParseSimOptions({"--value", "99999"}).options.value, 99999);
    EXPECT_EQ(ParseSimOptions({"--tcp", "0"}).options.tcpPort, 0);
    EXPECT_EQ(ParseSimOptions({"--tcp", "65535"}).options.tcpPort, 65535);
    EXPECT_EQ(ParseSimOptions({"--com", "COM12"}).options.comPort, "COM12");
    const SimOptions defaults = ParseSimOptions({}).options;
    EXPECT_EQ(defaults.protocol, Protocol::Auto);
    EXPECT_EQ(defaults.addresses, std::vector<uint8_t>{1});
    EXPECT_TRUE(defaults.silent.empty());
    // A bus: lists and ranges, each address once, and some of them dead.
    const auto bus = ParseSimOptions({"--address", "1-4,10,3", "--silent", "2,10"});
    ASSERT_EQ(bus.error, "");
    // 1-4 gives 1, 2, 3 and 4; the 3 after the 10 is already there and adds nothing.
    EXPECT_EQ(bus.options.addresses, (std::vector<uint8_t>{1, 2, 3, 4, 10}));
    EXPECT_EQ(bus.options.silent, (std::vector<uint8_t>{2, 10}));
    EXPECT_EQ(defaults.baud, 9600u);
    EXPECT_FALSE(defaults.value.has_value());  // the wave
}

TEST(SimOptions, BadArgumentsAreNamed) {
    // Both --address and --silent take address lists and fail with the same words, so only the
    // option and the text given vary.
    const auto kBadAddresses = [](const char* option, const char* value) {
        return std::string(option) +
               ": expected decimal addresses from 1 to 247 (5, 1-32, 1,3,7), not '" + value + "'";
    };
    // An error names the option and quotes the text it was given. Some rows hold options that are
    // valid alone and refused only together, such as --tcp with --link, or a silent address that
    // is not among the meter addresses.
    const struct {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"--protocol", "x"}, "--protocol: expected auto, rs232, rs485 or modbus, not 'x'"},
        {{"--address", "0"}, kBadAddresses("--address", "0")},
        {{"--address", "248"}, kBadAddresses("--address", "248")},
        {{"--address", "5x"}, kBadAddresses("--address", "5x")},
        {{"--address", "1-"}, kBadAddresses("--address", "1-")},
        {{"--address", "9-3"}, kBadAddresses("--address", "9-3")},
        {{"--address", "1,,2"}, kBadAddresses("--address", "1,,2")},
        {{"--address", ""}, kBadAddresses("--address", "")},
        {{"--silent", "x"}, kBadAddresses("--silent", "x")},
        {{"--address", "1-3", "--silent", "4"}, "--silent: 4 is not one of --address"},
        {{"--baud", "fast"}, "--baud: expected bits per second from 50 to 4000000, not 'fast'"},
        {{"--drop-rate", "1.5"}, "--drop-rate: expected a probability from 0 to 1, not '1.5'"},
        {{"--corrupt-rate", "-0.1"},
         "--corrupt-rate: expected a probability from 0 to 1, not '-0.1'"},
        {{"--seed"}, "--seed: a value is missing"},
        {{"--value", "100000"},
         "--value: expected a whole number from -19999 to 99999, not '100000'"},
        {{"--value", "-20000"},
         "--value: expected a whole number from -19999 to 99999, not '-20000'"},
        {{"--value", "12.5"}, "--value: expected a whole number from -19999 to 99999, not '12.5'"},
        {{"--value"}, "--value: a value is missing"},
        {{"--tcp", "65536"},
         "--tcp: expected a TCP port from 0 to 65535 (0: a free one), not '65536'"},
        {{"--tcp", "http"},
         "--tcp: expected a TCP port from 0 to 65535 (0: a free one), not 'http'"},
        {{"--tcp", "0", "--match-speed"},
         "--match-speed: a TCP client sets no line speed; not with --tcp"},
        {{"--tcp", "0", "--link", "/tmp/meter"},
         "--link: only for the pseudo-terminal; not with --tcp"},
        {{"--com", ""}, "--com: expected a COM port such as COM5, not ''"},
        {{"--com", "COM5", "--tcp", "0"},
         "--com: the line is the COM port; not with --tcp, --link or --match-speed"},
        {{"--com", "COM5", "--match-speed"},
         "--com: the line is the COM port; not with --tcp, --link or --match-speed"},
        {{"--bogus"}, "unknown argument '--bogus'"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseSimOptions(c.args).error, c.error);
}

}  // namespace
}  // namespace vantori::sim
