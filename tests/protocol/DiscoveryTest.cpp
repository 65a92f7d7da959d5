// The discovery planner against fake lines: which probes it hands out in which order, how long
// each waits, and what it makes of what came back.
#include "protocol/Discovery.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <set>
#include <tuple>

#include "support/ByteList.h"
#include "support/CrcOracle.h"

namespace vantori {
namespace {

using std::chrono::microseconds;
using test::Bytes;
using test::BytesWithCrc;

TEST(DiscoveryRefusal, EveryEmptyOrImpossibleChoice) {
    const struct {
        const char* name;
        std::function<void(DiscoveryChoice&)> change;
        const char* refusal;
    } cases[] = {
        {"default", [](DiscoveryChoice&) {}, ""},
        {"no mode", [](DiscoveryChoice& c) { c.modes.clear(); }, "no interface mode chosen"},
        {"rs232", [](DiscoveryChoice& c) { c.modes = {InterfaceMode::MODE_RS232}; },
         "only MODBUS-RTU and VN-RS485 meters have an address to find"},
        {"no speed", [](DiscoveryChoice& c) { c.speeds.clear(); }, "no line speed chosen"},
        {"zero speed",
         [](DiscoveryChoice& c) {
             c.speeds = {9600, 0};
         },
         "a line speed must be above 0"},
        {"no parity", [](DiscoveryChoice& c) { c.parities.clear(); }, "no parity chosen"},
        {"reversed range",
         [](DiscoveryChoice& c) {
             c.modbusAddresses = {9, 8};
         },
         "the address range is empty"},
        {"past F7",
         [](DiscoveryChoice& c) {
             c.modbusAddresses = {1, 0xF8};
         },
         "MODBUS-RTU addresses end at F7"},
        {"rs485 range reversed, modbus only",
         [](DiscoveryChoice& c) {
             c.modes = {InterfaceMode::MODE_MODBUS};
             c.rs485Addresses = {9, 8};
         },
         ""},
    };
    for (const auto& c : cases) {
        DiscoveryChoice choice;
        c.change(choice);
        EXPECT_EQ(DiscoveryRefusal(choice), c.refusal) << c.name;
    }
}

TEST(RestrictAddresses, EachModeKeepsItsPartOfTheRange) {
    const struct {
        AddressRange range;
        std::vector<InterfaceMode> modes;
        AddressRange modbus, rs485;
    } cases[] = {
        {{0, 247}, {InterfaceMode::MODE_MODBUS, InterfaceMode::MODE_RS485}, {1, 0xF7}, {0, 100}},
        {{0, 20}, {InterfaceMode::MODE_MODBUS, InterfaceMode::MODE_RS485}, {1, 20}, {0, 20}},
        {{150, 200},
         {InterfaceMode::MODE_MODBUS},
         {150, 200},
         {150, 100}},                                           // VN-RS485 has none of it
        {{0, 0}, {InterfaceMode::MODE_RS485}, {1, 0}, {0, 0}},  // MODBUS-RTU has no address 0
    };
    for (const auto& c : cases) {
        DiscoveryChoice choice;
        RestrictAddresses(choice, c.range);
        EXPECT_EQ(choice.modes, c.modes) << int(c.range.first) << "-" << int(c.range.last);
        EXPECT_EQ(choice.modbusAddresses.first, c.modbus.first);
        EXPECT_EQ(choice.modbusAddresses.last, c.modbus.last);
        EXPECT_EQ(choice.rs485Addresses.first, c.rs485.first);
        EXPECT_EQ(choice.rs485Addresses.last, c.rs485.last);
    }
    // Nothing left anywhere: the modes stay, and the plan refuses the choice.
    DiscoveryChoice none;
    none.modes = {InterfaceMode::MODE_MODBUS};
    RestrictAddresses(none, {0, 0});
    EXPECT_EQ(none.modes, std::vector<InterfaceMode>{InterfaceMode::MODE_MODBUS});
    EXPECT_EQ(DiscoveryRefusal(none), "the address range is empty");
}

// Worked by hand: characters × bits ÷ speed, rounded up; the gap as the line rules give it
// (3.5 characters in MODBUS-RTU, at least 1.75 ms above 19200; one character for VARNO).
TEST(ProbeWait, LineTimeGapAndTurnaround) {
    const struct {
        DiscoverySetting setting;
        size_t request, reply;
        int64_t us;
    } cases[] = {
        // 19 × 11 bits (two stop bits without parity) = 21771 µs, gap 4011 µs.
        {{InterfaceMode::MODE_MODBUS, 9600, Parity::None}, 8, 11, 21771 + 4011 + 20000},
        // 22 × 11 bits = 2101 µs, gap one character 96 µs.
        {{InterfaceMode::MODE_RS485, 115200, Parity::Even}, 8, 14, 2101 + 96 + 20000},
        // 19 × 11 bits = 1815 µs; 3.5 characters (335 µs) are below the fixed 1750 µs.
        {{InterfaceMode::MODE_MODBUS, 115200, Parity::Odd}, 8, 11, 1815 + 1750 + 20000},
        // 22 × 10 bits = 91667 µs, gap 4167 µs.
        {{InterfaceMode::MODE_RS485, 2400, Parity::None}, 8, 14, 91667 + 4167 + 20000},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ProbeWait(c.setting, c.request, c.reply, std::chrono::milliseconds(20)).count(),
                  c.us)
            << c.setting.mode << " " << c.setting.baud;
    }
}

using Key = std::tuple<InterfaceMode, int32_t, int, int>;  // mode, speed, parity, address
Key KeyOf(const DiscoveryProbe& p) {
    return {p.setting.mode, p.setting.baud, int(p.setting.parity), p.address};
}

TEST(DiscoveryPlanner, LikelyAddressesAtTheCommonSettingsFirst) {
    DiscoveryChoice choice;
    choice.likelyAddresses = {1, 5};
    DiscoveryPlanner planner(choice);
    const std::vector<Key> expected = {
        {InterfaceMode::MODE_MODBUS, 9600, int(Parity::None), 1},
        {InterfaceMode::MODE_MODBUS, 9600, int(Parity::None), 5},
        {InterfaceMode::MODE_RS485, 9600, int(Parity::None), 1},
        {InterfaceMode::MODE_RS485, 9600, int(Parity::None), 5},
        {InterfaceMode::MODE_MODBUS, 9600, int(Parity::Even), 1},
        {InterfaceMode::MODE_MODBUS, 9600, int(Parity::Even), 5},
        {InterfaceMode::MODE_RS485, 9600, int(Parity::Even), 1},
        {InterfaceMode::MODE_RS485, 9600, int(Parity::Even), 5},
        {InterfaceMode::MODE_MODBUS, 9600, int(Parity::Odd), 1},
        {InterfaceMode::MODE_MODBUS, 9600, int(Parity::Odd), 5},
        {InterfaceMode::MODE_RS485, 9600, int(Parity::Odd), 1},
        {InterfaceMode::MODE_RS485, 9600, int(Parity::Odd), 5},
        {InterfaceMode::MODE_MODBUS, 19200, int(Parity::None), 1},
    };
    for (const Key& key : expected) {
        const auto probe = planner.Next();
        ASSERT_TRUE(probe);
        EXPECT_EQ(KeyOf(*probe), key);
        EXPECT_EQ(planner.Report({}), ProbeOutcome::Silence);
    }
    // The probes are those of the address search.
    DiscoveryPlanner again(choice);
    EXPECT_EQ(again.Next()->frame, BytesWithCrc("01 03 00 01 00 03"));
    again.Next();
    EXPECT_EQ(again.Next()->frame, Bytes("AA 55 04 F4 01 80 01 79"));
}

// Nothing answers: every address of every setting exactly once, the likely ones never twice,
// and the worst case announced at the start is the sum of the waits handed out.
TEST(DiscoveryPlanner, SilenceEverywhereProbesEverythingOnce) {
    DiscoveryChoice choice;
    choice.likelyAddresses = {1, 0x10, 0xF7};  // F7 is out of VN-RS485's range
    DiscoveryPlanner planner(choice);
    const size_t settings = 10 * 3 * 2;
    const size_t perSpeedParity = 247 + 101;
    EXPECT_EQ(planner.ProbesLeft(), 10 * 3 * perSpeedParity);
    const microseconds announced = planner.WorstCaseLeft();
    microseconds total(0);
    std::set<Key> seen;
    size_t changes = 0;
    std::optional<DiscoverySetting> line;
    while (const auto probe = planner.Next()) {
        EXPECT_TRUE(seen.insert(KeyOf(*probe)).second) << probe->address;
        total += probe->wait;
        if (!line || !(*line == probe->setting))
            ++changes;
        line = probe->setting;
        planner.Report({});
        EXPECT_EQ(planner.ProbesLeft() + planner.ProbesSent(), 10 * 3 * perSpeedParity);
    }
    EXPECT_EQ(seen.size(), 10 * 3 * perSpeedParity);
    EXPECT_EQ(total, announced);
    EXPECT_EQ(planner.ProbesLeft(), 0u);
    EXPECT_EQ(planner.WorstCaseLeft(), microseconds(0));
    // Once per setting for the likely addresses, once more for its sweep.
    EXPECT_EQ(changes, 2 * settings);
    EXPECT_TRUE(planner.Finds().empty());
}

// The figure stated before a start, worked by hand at 9600 baud with 20 ms turnaround:
// MODBUS-RTU 8N2 (11 bits) waits 19 bytes on the line (21771 us), 3.5 characters (4011 us)
// and the turnaround, 45782 us a probe; VN-RS485 8N1 (10 bits) 22 bytes (22917 us), one
// character (1042 us) and the turnaround, 43959 us a probe.
TEST(EstimateDiscovery, TheWorstCaseOfAChoice) {
    const auto m = InterfaceMode::MODE_MODBUS;
    const auto r = InterfaceMode::MODE_RS485;
    const struct {
        std::vector<InterfaceMode> modes;
        AddressRange modbus;
        AddressRange rs485;
        size_t probes;
        int64_t us;
        const char* seconds;
    } cases[] = {
        {{m}, {0x01, 0x0A}, {0, 100}, 10, 457'820, "0.5"},
        {{r}, {0x01, 0x0A}, {1, 10}, 10, 439'590, "0.4"},
        {{m, r}, {0x01, 0x0A}, {1, 10}, 20, 897'410, "0.9"},
        {{m, r}, {0xF0, 0xF7}, {100, 100}, 9, 8 * 45'782 + 43'959, "0.4"},
    };
    for (const auto& c : cases) {
        DiscoveryChoice choice;
        choice.modes = c.modes;
        choice.speeds = {9600};
        choice.parities = {Parity::None};
        choice.modbusAddresses = c.modbus;
        choice.rs485Addresses = c.rs485;
        const DiscoveryEstimate estimate = EstimateDiscovery(choice);
        EXPECT_EQ(estimate.probes, c.probes) << c.us;
        EXPECT_EQ(estimate.worstCase, microseconds(c.us));
        EXPECT_EQ(SecondsText(estimate.worstCase), c.seconds) << c.us;
        // A run of the same choice announces the same.
        EXPECT_EQ(DiscoveryPlanner(choice).WorstCaseLeft(), estimate.worstCase);
    }
}

TEST(SecondsText, OneDecimalRoundedToTheNearestTenth) {
    const struct {
        int64_t us;
        const char* text;
    } cases[] = {
        {0, "0.0"},         {49'999, "0.0"},        {50'000, "0.1"},        {1'249'999, "1.2"},
        {1'250'000, "1.3"}, {431'550'000, "431.6"}, {335'049'999, "335.0"}, {-3, "0.0"}};
    for (const auto& c : cases)
        EXPECT_EQ(SecondsText(microseconds(c.us)), c.text) << c.us;
}

// A fake line: one MODBUS-RTU meter. At its speed with another parity its reply comes back as
// garbage; at any other speed nothing comes.
struct FakeMeter {
    DiscoverySetting setting;
    uint8_t address;
    std::vector<uint8_t> Answer(const DiscoveryProbe& p) const {
        if (p.setting.baud != setting.baud || p.setting.mode != setting.mode)
            return {};
        if (p.address != address)
            return {};
        if (p.setting.parity != setting.parity)
            return Bytes("FF 3F 00 FE 7F");
        char list[40];
        std::snprintf(list, sizeof list, "%02X 03 06 00 05 56 01 00 01", address);
        return BytesWithCrc(list);
    }
};

TEST(DiscoveryPlanner, PhaseOneFindsALikelyAddressAndNotesTheNoiseOnTheWay) {
    const FakeMeter meter{{InterfaceMode::MODE_MODBUS, 19200, Parity::Even}, 1};
    DiscoveryChoice choice;
    choice.modes = {InterfaceMode::MODE_MODBUS};
    DiscoveryPlanner planner(choice);
    // Address 1 is likely: found in phase one at the fourth setting (9600 N, E, O, 19200 N
    // heard garbage first, as 19200 N comes before 19200 E).
    std::vector<ProbeOutcome> outcomes;
    while (const auto probe = planner.Next())
        outcomes.push_back(planner.Report(meter.Answer(*probe)));
    ASSERT_EQ(planner.Finds().size(), 1u);
    EXPECT_EQ(planner.Finds()[0].setting, meter.setting);
    EXPECT_EQ(planner.Finds()[0].address, 1);
    EXPECT_EQ(planner.Finds()[0].verdict, Verdict::Valid);
    EXPECT_EQ(outcomes, (std::vector<ProbeOutcome>{ProbeOutcome::Silence, ProbeOutcome::Silence,
                                                   ProbeOutcome::Silence, ProbeOutcome::Noise,
                                                   ProbeOutcome::Found}));
    ASSERT_EQ(planner.Noise().size(), 1u);
    EXPECT_EQ(planner.Noise()[0].setting,
              (DiscoverySetting{InterfaceMode::MODE_MODBUS, 19200, Parity::None}));
    EXPECT_EQ(planner.Noise()[0].example, Bytes("FF 3F 00 FE 7F"));
    EXPECT_EQ(planner.ProbesLeft(), 0u);
}

// After phase one, the sweeps start where something was heard: the settings that heard
// something themselves, then the others at their speed, then the rest in the common order.
TEST(DiscoveryPlanner, SweepsStartWhereSomethingWasHeard) {
    const FakeMeter meter{{InterfaceMode::MODE_MODBUS, 57600, Parity::Odd}, 1};
    DiscoveryChoice choice;
    choice.speeds = {9600, 57600};
    choice.parities = {Parity::None, Parity::Odd};
    choice.findAll = true;
    DiscoveryPlanner planner(choice);
    const size_t likelyProbes = 2 * 2 * 2;
    std::vector<DiscoverySetting> sweeps;
    while (const auto probe = planner.Next()) {
        if (planner.ProbesSent() > likelyProbes &&
            (sweeps.empty() || !(sweeps.back() == probe->setting)))
            sweeps.push_back(probe->setting);
        planner.Report(meter.Answer(*probe));
    }
    const std::vector<DiscoverySetting> expected{
        {InterfaceMode::MODE_MODBUS, 57600, Parity::None},  // garbage at address 1
        {InterfaceMode::MODE_MODBUS, 57600, Parity::Odd},   // the meter
        {InterfaceMode::MODE_RS485, 57600, Parity::None},   // silent, at a speed that heard
                                                            // something
        {InterfaceMode::MODE_RS485, 57600, Parity::Odd},
        {InterfaceMode::MODE_MODBUS, 9600, Parity::None},
        {InterfaceMode::MODE_RS485, 9600, Parity::None},
        {InterfaceMode::MODE_MODBUS, 9600, Parity::Odd},
        {InterfaceMode::MODE_RS485, 9600, Parity::Odd},
    };
    EXPECT_EQ(sweeps, expected);
    ASSERT_EQ(planner.Finds().size(), 1u);
    EXPECT_EQ(planner.Finds()[0].setting, meter.setting);
    ASSERT_EQ(planner.Noise().size(), 1u);
    EXPECT_EQ(planner.Noise()[0].probes, 1);
}

TEST(DiscoveryPlanner, FindAllGoesOnAndAnExceptionCountsAsAnswer) {
    DiscoveryChoice choice;
    choice.modes = {InterfaceMode::MODE_MODBUS};
    choice.speeds = {9600};
    choice.parities = {Parity::None};
    choice.findAll = true;
    DiscoveryPlanner planner(choice);
    size_t probes = 0;
    while (const auto probe = planner.Next()) {
        ++probes;
        if (probe->address == 0x10)
            planner.Report(BytesWithCrc("10 03 06 00 05 56 01 00 01"));
        else if (probe->address == 0x20)
            planner.Report(BytesWithCrc("20 83 02"));
        else
            planner.Report({});
    }
    EXPECT_EQ(probes, 247u);
    ASSERT_EQ(planner.Finds().size(), 2u);
    EXPECT_EQ(planner.Finds()[0].address, 0x10);
    EXPECT_EQ(planner.Finds()[1].address, 0x20);
    EXPECT_EQ(planner.Finds()[1].verdict, Verdict::Exception);
    EXPECT_EQ(planner.Finds()[1].exceptionCode, 2);
}

TEST(DiscoveryPlanner, ASettingTheLineRefusesIsSkipped) {
    DiscoveryChoice choice;
    choice.modes = {InterfaceMode::MODE_MODBUS};
    choice.speeds = {9600};
    DiscoveryPlanner planner(choice);
    const DiscoverySetting even{InterfaceMode::MODE_MODBUS, 9600, Parity::Even};
    const microseconds before = planner.WorstCaseLeft();
    planner.Skip(even);
    EXPECT_EQ(planner.ProbesLeft(), 2u * 247);
    EXPECT_LT(planner.WorstCaseLeft(), before);
    size_t probes = 0;
    while (const auto probe = planner.Next()) {
        EXPECT_FALSE(probe->setting == even);
        planner.Report({});
        ++probes;
    }
    EXPECT_EQ(probes, 2u * 247);
    EXPECT_EQ(planner.Skipped(), std::vector<DiscoverySetting>{even});
}

}  // namespace
}  // namespace vantori
