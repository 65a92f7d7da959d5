// vantori-cli read and write against two real slaves: vantori-sim over a pseudo-terminal and a
// pymodbus slave (Debian's python3-pymodbus) over raw TCP. Each row is the command and what a
// user reads back; the pymodbus slave's registers are set in pymodbus_slave.py, so they come
// from outside our code.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "CliRows.h"
#include "OutputText.h"
#include "support/LoopbackPort.h"
#include "support/Process.h"

namespace vantori::test {
namespace {

using Words = std::vector<std::string>;

using Row = CliRow;

// The rows share one simulator and run in order, so a write is seen by the reads after it:
// register 5 gives 2 in the first row and 3 in the last, once 3 has been written. A 32-bit value
// fills two registers and goes out with function 10 hex, a single u16 with function 06. With
// low-first, -5 (FFFF FFFB) is sent as FFFB, then FFFF.
TEST(CliRegisters, ReadAndWriteTheSimulator) {
    // The simulator takes its address in decimal and the cli in hex: 42 here is the 2A of the
    // rows.
    SimProcess sim{{"--protocol", "modbus", "--address", "42", "--value", "1387"}};
    ASSERT_FALSE(sim.Path().empty()) << sim.ErrText();
    // The simulated meter's map: 0000 the measurement, 0001..0005 baud, model, rate, range and
    // point codes (5, 22017, 1, 0, 2), 0010/0011 the display value, low word first (1000);
    // input registers 0000..0003: measurement, status, point, range.
    RunRows(
        sim.Path(), "2A",
        {
            {{"read", "--start", "0", "--count", "6"},
             0,
             "[0]: 1387\n[1]: 5\n[2]: 22017\n[3]: 1\n[4]: 0\n[5]: 2\n"},
            {{"read", "--start", "0", "--format", "hex"}, 0, "[0]: 0x056B\n"},
            {{"read", "--function", "04", "--start", "0", "--count", "4"},
             0,
             "[0]: 1387\n[1]: 1\n[2]: 2\n[3]: 0\n"},
            {{"read", "--start", "0x10", "--format", "s32", "--words", "low-first"},
             0,
             "[16]: 1000\n"},
            // 056B 0005 as an IEEE-754 single (python3: struct.unpack), in the fewest digits that
            // read back as that single (nine: eight give another).
            {{"read", "--start", "0", "--format", "float32"}, 0, "[0]: 1.10496505e-35\n"},
            {{"read", "--start", "6"}, 1, "exception 02 illegal data address\n"},
            {{"write", "--start", "0x10", "--format", "s32", "--words", "low-first", "--", "-5"},
             0,
             "sent  2A 10 00 10 00 02 04 FF FB FF FF 3C 12\n"
             "reply 2A 10 00 10 00 02 46 16\nvalid\n"},
            {{"read", "--start", "16", "--format", "s32", "--words", "low-first"}, 0, "[16]: -5\n"},
            {{"write", "--start", "5", "3"},
             0,
             "sent  2A 06 00 05 00 03 DF D1\nreply 2A 06 00 05 00 03 DF D1\nvalid\n"},
            {{"read", "--start", "5"}, 0, "[5]: 3\n"},
        });
    // Address 2B is 43, one past the simulator's own, so the request meets silence. The cli gives
    // up after the 300 ms that RunRows sets and exits 1, since the port itself still works.
    RunRows(sim.Path(), "2B", {{{"read", "--start", "0"}, 1, "no reply\n"}});
    EXPECT_EQ(sim.Stop(SIGTERM), 0) << sim.ErrText();
}

// Every command here only reads, so the start values hold throughout and one simulator serves the
// JSON, CSV and repeated reads.
TEST(CliRegisters, MachineLinesAndReadingEveryInterval) {
    SimProcess sim{{"--protocol", "modbus", "--address", "42", "--value", "1387"}};
    ASSERT_FALSE(sim.Path().empty()) << sim.ErrText();
    const Words base{"read", "--port", sim.Path(), "--address", "2A", "--timeout", "300"};
    // Works on a copy of the common arguments, so options from one command do not leak into the
    // next.
    auto with = [&base](Words more) {
        Words args = base;
        args.insert(args.end(), more.begin(), more.end());
        return args;
    };
    // JSON gives one line for each register, not one for the whole reply, so the second line is
    // register 1 with its baud code 5.
    RunResult r = Cli(with({"--start", "0", "--count", "2", "--json"}));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 2u) << r.out;
    EXPECT_EQ(Member(lines[1], "register"), "1");
    EXPECT_EQ(Member(lines[1], "value"), "5");
    EXPECT_EQ(Member(lines[1], "words"), "[5]");
    EXPECT_EQ(Member(lines[1], "address"), "\"2A\"");
    EXPECT_EQ(Member(lines[1], "verdict"), "\"valid\"");
    // Register 6 lies just past the map. The refusal still arrives as JSON on stdout, and the exit
    // code is 1 as in text mode.
    r = Cli(with({"--start", "6", "--json"}));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(Member(r.out, "verdict"), "\"exception\"");
    EXPECT_EQ(Member(r.out, "verdict_text"), "\"exception 02 illegal data address\"");

    r = Cli(with({"--start", "4", "--count", "2", "--csv"}));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 3u) << r.out;
    EXPECT_EQ(lines[0], "time,port,address,function,register,format,value,verdict");
    EXPECT_EQ(lines[2].substr(lines[2].find(',')), "," + sim.Path() + ",2A,3,5,u16,2,valid");

    // Every 50 ms until the signal, then the tally on stderr.
    Background poll(CliPath(), with({"--start", "0", "--interval", "50"}));
    ASSERT_TRUE(poll.Started());
    // 600 ms at a 50 ms interval has room for about 12 reads; asking for only 3 allows for a slow
    // start.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    // The poll has to end before its output is counted, or the lines could fall short of the
    // tally.
    EXPECT_EQ(poll.Stop(SIGINT), 0) << poll.Err();
    lines = Lines(poll.Out());
    ASSERT_GE(lines.size(), 3u) << poll.Out();
    for (const std::string& line : lines)
        EXPECT_EQ(line, "[0]: 1387");
    // Each command reads one register and so prints one line, which makes the line count the
    // expected tally: 12 lines go with "12 commands: 12 valid".
    EXPECT_NE(poll.Err().find(std::to_string(lines.size()) +
                              " commands: " + std::to_string(lines.size()) + " valid"),
              std::string::npos)
        << poll.Err();
    EXPECT_EQ(sim.Stop(SIGTERM), 0) << sim.ErrText();
}

// Without --words the high word comes first. Register 3 alone reads 17142 (42F6), the upper half
// of the float 123.456. Registers 5 and 6 hold FFFF FFFE, which is -2 as s32; taken low-first they
// become FFFE FFFF, or 4294901759 as u32.
TEST(CliRegisters, ReadAndWriteAPymodbusSlave) {
    const int port = FreeLoopbackPort();
    Background slave(VANTORI_SYSTEM_PYTHON, {VANTORI_PYMODBUS_SLAVE, std::to_string(port)});
    ASSERT_TRUE(slave.Started());
    // A started process may not be listening yet, so the port is tried up to 100 times, 50 ms
    // apart, about 5 s in all.
    for (int i = 0; i < 100 && !Listening(port); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Asked again because the loop also ends when its tries run out; the slave's stderr then goes
    // into the failure message.
    ASSERT_TRUE(Listening(port)) << slave.Err();
    const std::string tcp = "tcp://127.0.0.1:" + std::to_string(port);
    RunRows(
        tcp, "2A",
        {
            {{"read", "--start", "1", "--count", "3"}, 0, "[1]: 22\n[2]: 33\n[3]: 17142\n"},
            {{"read", "--start", "3", "--format", "float32"}, 0, "[3]: 123.456\n"},
            {{"read", "--start", "5", "--format", "s32"}, 0, "[5]: -2\n"},
            {{"read", "--start", "5", "--format", "u32", "--words", "low-first"},
             0,
             "[5]: 4294901759\n"},
            {{"read", "--start", "0", "--count", "2", "--format", "s16", "--function", "04"},
             0,
             "[0]: 1387\n[1]: 1\n"},
            {{"read", "--start", "9", "--count", "2"}, 1, "exception 02 illegal data address\n"},
            {{"write", "--start", "7", "--format", "float32", "--", "-1.5"},
             0,
             "sent  2A 10 00 07 00 02 04 BF C0 00 00 19 45\n"
             "reply 2A 10 00 07 00 02 F6 12\nvalid\n"},
            {{"read", "--start", "7", "--count", "2", "--format", "hex"},
             0,
             "[7]: 0xBFC0\n[8]: 0x0000\n"},
        });
    // The TCP connection opens but nothing answers for 2B, so this is exit 1 and not the 3 of a
    // port that will not open.
    RunRows(tcp, "2B", {{{"read", "--start", "0"}, 1, "no reply\n"}});
    // The result is not checked, unlike the simulator's: the rows alone decide this test.
    slave.Stop(SIGTERM);
}

}  // namespace
}  // namespace vantori::test
