// vantori-cli frame: the frames of the command set's worked examples, and refused input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include <string>
#include <vector>

#include "support/Process.h"

namespace vantori::test {
namespace {

// Runs vantori-cli without a meter and compares everything it prints with tables of expected
// results. Three parameterized suites share one pattern: a row holds arguments and the expected
// text, a PrintTo overload shows the row when it fails, and a TEST_P body runs the cli once per
// row. The first suite expects a frame and a silent stderr, the second a frame plus a note about
// bytes left out, the third a refusal with exit code 2 and nothing on stdout. Single tests add the
// longest MODBUS request and the help text.
struct FrameCase {
    std::vector<std::string> args;  // after "frame"
    // In the frames that begin with AA 55, the next byte is a length that counts itself but not
    // the checksum, and the last two bytes are the sum of the counted bytes, high byte first. For
    // AA 55 04 F4 01 80 01 79 the four bytes 04 + F4 + 01 + 80 add up to 0179. A new row can be
    // checked by hand this way; MODBUS rows end in a CRC instead.
    const char* frame;              // the byte list as printed, trailing space included
};

// GoogleTest finds this overload through the namespace of FrameCase, so it must stay in the same
// namespace as the type. Without it a failing row would be shown as raw bytes of the struct, not
// as the command line that was run.
void PrintTo(const FrameCase& c, std::ostream* os) {
    for (const auto& a : c.args)
        *os << a << ' ';
}

// The fixture adds nothing but the row type that GetParam returns. Its show-value rows stand on
// both sides of the width limits: 9999 and -1999 travel in two value bytes (9999 is 270F, sent as
// 0F 27), while 10000 and -2000 take four and raise the length byte from 04 to 06.
class CliFrame : public testing::TestWithParam<FrameCase> {};

TEST_P(CliFrame, PrintsTheFrameAsAByteList) {
    std::vector<std::string> args{"frame"};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    const RunResult r = Cli(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The expected text keeps the space after its last byte, and the cli adds one newline after
    // that, so a change in spacing fails as surely as a wrong byte.
    EXPECT_EQ(r.out, std::string(GetParam().frame) + "\n");
    // Silence on stderr is part of the result: a frame that leaves out some of the given bytes
    // also exits with 0 and differs only by its note there.
    EXPECT_EQ(r.err, "");
}

const std::vector<std::string> kRs232{"--mode", "rs232"};
std::vector<std::string> Rs232(std::vector<std::string> rest) {
    // The options go in front of the command because the words after it are its values.
    // Rs232({"custom", "02 F4"}) becomes --mode rs232 custom "02 F4". No address is added, as
    // RS-232 frames carry none; one row gives address 999 and still expects the plain frame.
    rest.insert(rest.begin(), kRs232.begin(), kRs232.end());
    return rest;
}
std::vector<std::string> At(const char* mode, const char* address, std::vector<std::string> rest) {
    // The address is passed on as text, because its base depends on the mode: "10" is decimal in
    // rs485 and appears in the frame as 0A, but hexadecimal in modbus, where it stays 10.
    rest.insert(rest.begin(), {"--mode", mode, "--address", address});
    return rest;
}

// Each frame is a worked example of the command set, the frame formats, the addresses or
// the settings; a few (marked) are computed by hand or by an independent bitwise CRC.
INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, CliFrame,
    testing::Values(
        // Frame formats and checksums.
        FrameCase{Rs232({"custom", "02 F4"}), "AA 55 02 F4 00 F6 "},
        FrameCase{Rs232({"custom", "02", "FE"}), "AA 55 02 FE 01 00 "},
        FrameCase{{"--mode", "rs485", "custom", "04 F4 01 80"}, "AA 55 04 F4 01 80 01 79 "},
        FrameCase{Rs232({"custom", "00"}), "AA 55 00 00 "},
        FrameCase{{"--mode", "modbus", "custom", "01 03 00 01 00 03"}, "01 03 00 01 00 03 54 0B "},
        FrameCase{{"--mode", "modbus", "custom", "01 06 00 10 03 E8"}, "01 06 00 10 03 E8 88 B1 "},
        FrameCase{{"--mode", "modbus", "custom", "00 03 00 01 00 03"}, "00 03 00 01 00 03 55 DA "},
        // Command set.
        FrameCase{Rs232({"get-info"}), "AA 55 02 F4 00 F6 "},
        FrameCase{At("rs485", "1", {"get-info"}), "AA 55 04 F4 01 80 01 79 "},
        FrameCase{At("modbus", "01", {"get-info"}), "01 03 00 01 00 03 54 0B "},
        FrameCase{At("rs485", "1", {"scan-data"}), "AA 55 04 FE 01 80 01 83 "},
        FrameCase{At("rs485", "1", {"set-rate", "1"}), "AA 55 05 F8 01 80 01 01 7F "},
        FrameCase{At("modbus", "01", {"scan-data"}), "01 03 00 00 00 01 84 0A "},
        FrameCase{At("modbus", "01", {"show-value", "1000"}), "01 06 00 10 03 E8 88 B1 "},
        FrameCase{At("modbus", "01", {"show-value", "50000"}),
                  "01 10 00 10 00 02 04 C3 50 00 00 CE F6 "},
        FrameCase{At("modbus", "01", {"show-value", "-5000"}),
                  "01 10 00 10 00 02 04 EC 78 FF FF 47 9A "},
        FrameCase{Rs232({"show-value", "1000"}), "AA 55 04 A0 E8 03 01 8F "},
        FrameCase{Rs232({"show-value", "-1999"}), "AA 55 04 A0 31 F8 01 CD "},
        FrameCase{Rs232({"show-value", "10000"}), "AA 55 06 A0 10 27 00 00 00 DD "},
        FrameCase{Rs232({"show-value", "9999"}), "AA 55 04 A0 0F 27 00 DA "},         // hand
        FrameCase{Rs232({"show-value", "-2000"}), "AA 55 06 A0 30 F8 FF FF 03 CC "},  // hand
        FrameCase{At("rs485", "1", {"show-value", "50000"}),
                  "AA 55 08 A0 01 80 50 C3 00 00 02 3C "},
        FrameCase{Rs232({"request-data"}), "AA 55 02 F1 00 F3 "},  // hand
        FrameCase{Rs232({"stop-data"}), "AA 55 02 F2 00 F4 "},     // hand
        // Interface mode and device address.
        FrameCase{At("modbus", "01", {"change-address", "02"}), "01 06 00 00 00 02 08 0B "},
        FrameCase{At("rs485", "10", {"get-info"}), "AA 55 04 F4 0A 80 01 82 "},     // hand
        FrameCase{At("modbus", "10", {"get-info"}), "10 03 00 01 00 03 57 4A "},    // CRC
        FrameCase{At("rs485", "12abc", {"get-info"}), "AA 55 04 F4 0C 80 01 84 "},  // hand
        FrameCase{At("rs485", "100", {"get-info"}), "AA 55 04 F4 64 80 01 DC "},    // hand
        FrameCase{At("modbus", "a", {"get-info"}), "0A 03 00 01 00 03 55 70 "},     // CRC
        FrameCase{At("modbus", "f7", {"get-info"}), "F7 03 00 01 00 03 40 9D "},    // CRC
        FrameCase{{"--mode", "rs232", "--address", "999", "get-info"}, "AA 55 02 F4 00 F6 "},
        // Device settings.
        FrameCase{Rs232({"set-baud", "115200"}), "AA 55 03 F9 01 00 FD "},
        FrameCase{At("rs485", "1", {"set-baud", "9600"}), "AA 55 05 F9 01 80 05 01 84 "},
        FrameCase{At("modbus", "01", {"set-rate", "5"}), "01 06 00 03 00 05 B9 C9 "},
        FrameCase{Rs232({"set-point", "1"}), "AA 55 03 F7 01 00 FB "},
        FrameCase{Rs232({"set-range", "I.2000A"}), "AA 55 03 A1 ED 01 91 "},
        FrameCase{At("modbus", "01", {"set-range", "I.10A"}), "01 06 00 04 00 B6 49 BD "},
        FrameCase{Rs232({"custom", "01"}), "AA 55 01 00 01 "},
        FrameCase{{"--mode", "modbus", "custom", "01 03 00 00 00 01"}, "01 03 00 00 00 01 84 0A "},
        FrameCase{Rs232({"custom", "02 F4\n02 FE"}), "AA 55 02 F4 00 F6 "}));

// `count` bytes as a byte list: `first`, then `fill` repeated.
std::string ByteRun(const std::string& first, const std::string& fill, long count) {
    std::string text = first;
    // The bytes already in `first` are counted by its spaces plus one, so `first` must be
    // separated by single spaces with none at the end. "02 F4" counts as 2, and a `count` of 5
    // then adds three fills. If `first` already has `count` bytes or more, it is returned
    // unchanged.
    for (auto i = std::count(first.begin(), first.end(), ' ') + 1; i < count; ++i)
        text += " " + fill;
    return text;
}

// 00 01 02 ... for `count` bytes, each byte as two digits and a space.
std::string CountingBytes(int count) {
    std::string text;
    // Two digits, the space and the terminating zero fill these four characters exactly; the
    // remainder by 256 below keeps the number to two digits.
    char byte[4];
    for (int i = 0; i < count; ++i) {
        std::snprintf(byte, sizeof byte, "%02X ", i % 256);
        text += byte;
    }
    return text;
}

// The frame of a custom VARNO body carries its first L bytes; the rest is not sent, and the
// cli says how many bytes that was on stderr without failing; so for what a word that is not
// hexadecimal cut off.
struct LeftOutCase {
    std::vector<std::string> args;  // after "frame"
    // The frame as printed, trailing space included but without the newline. It holds only the
    // bytes that are sent, so its checksum covers those and not the ones left out.
    std::string frame;
    const char* note;  // stderr, after "vantori-cli: "
};

// Arguments are cut to 40 characters because one row passes 43000 bytes, which as text is 43000 *
// 3 - 1 = 128999 characters and would bury the failure message.
void PrintTo(const LeftOutCase& c, std::ostream* os) {
    for (const auto& a : c.args)
        *os << a.substr(0, 40) << ' ';
}

class CliFrameLeavesOut : public testing::TestWithParam<LeftOutCase> {};

// Leaving bytes out is a warning and not a refusal: the exit code stays 0 and stdout still holds a
// complete frame, so a script that reads only stdout is not disturbed.
TEST_P(CliFrameLeavesOut, SaysHowManyBytesAreNotSent) {
    std::vector<std::string> args{"frame"};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    const RunResult r = Cli(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, GetParam().frame + "\n");
    // The comparison covers all of stderr, so when two things were left out both must be reported
    // on one line, joined by a semicolon.
    EXPECT_EQ(r.err, std::string("vantori-cli: ") + GetParam().note + "\n");
}

// Positions in the notes count characters from 1: in "05 03 GG 00 00 01" six characters precede
// GG, so it stands at 7, and 11 characters remain from there. The length byte is compared after
// the cut: "02 F4 00 77 ZZ" leaves 4 bytes, of which 2 are sent. The MODBUS row gets no such
// second note, as its body has no length byte.
INSTANTIATE_TEST_SUITE_P(
    Table, CliFrameLeavesOut,
    testing::Values(
        LeftOutCase{Rs232({"custom", "02 F4 99"}), "AA 55 02 F4 00 F6 ",
                    "custom: the length byte says 2, so 1 of the 3 bytes given is not sent"},
        LeftOutCase{{"--mode", "rs485", "custom", "04 F4 01 80 55 66"},
                    "AA 55 04 F4 01 80 01 79 ",
                    "custom: the length byte says 4, so 2 of the 6 bytes given are not sent"},
        LeftOutCase{Rs232({"custom", ByteRun("02 F4", "99", 43000)}), "AA 55 02 F4 00 F6 ",
                    "custom: the length byte says 2, so 42998 of the 43000 bytes given are not "
                    "sent"},
        // A word that is not hexadecimal ends the bytes: what follows is not read, and said.
        LeftOutCase{{"--mode", "modbus", "custom", "05 03 GG 00 00 01"},
                    "05 03 42 E1 ",
                    "custom: 'GG' at character 7 is not hexadecimal, so the 11 characters from "
                    "there are not read"},
        LeftOutCase{Rs232({"custom", "02 F4 00 77 ZZ"}), "AA 55 02 F4 00 F6 ",
                    "custom: 'ZZ' at character 13 is not hexadecimal, so the 2 characters from "
                    "there are not read; the length byte says 2, so 2 of the 4 bytes given are "
                    "not sent"}));

// With the two CRC bytes the 254 given ones make 256, the largest MODBUS-RTU frame. This is the
// accepted side of the limit; a row of the refusal table gives 255 bytes and is turned down.
TEST(CliFrameModbus, TheLongestCustomRequestFillsAFrame) {
    // 254 bytes and their CRC, computed bit by bit apart from the code under test.
    const RunResult r = Cli({"frame", "--mode", "modbus", "custom", CountingBytes(254)});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // CountingBytes ends in a space, so the CRC can follow it directly and the sum has the same
    // spacing as the printed frame.
    EXPECT_EQ(r.out, CountingBytes(254) + "6C 57 \n");
    EXPECT_EQ(r.err, "");
}

struct RefusedCase {
    // The whole command line, action included, unlike the other two tables, where the test adds
    // "frame". That is what allows the first row to be empty and test a missing action.
    std::vector<std::string> args;
    const char* message;  // stderr's one line about it, after "vantori-cli: "
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
    for (const auto& a : c.args)
        *os << a << ' ';
}

class CliRefuses : public testing::TestWithParam<RefusedCase> {};

// One line names what is wrong and one points to the usage, which is not repeated.
TEST_P(CliRefuses, ExitsTwoNamingTheArgument) {
    // Several rows are incomplete in more than one way, and the message fixes which fault is named
    // first. A wrong option value comes before a missing command: send with --parity mark and no
    // command complains about the parity. Likewise frame --bogus names the unknown option and not
    // the missing mode.
    const RunResult r = Cli(GetParam().args);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");  // nothing built, nothing sent
    EXPECT_EQ(r.err,
              std::string("vantori-cli: ") + GetParam().message + "\nTry 'vantori-cli --help'.\n");
}

// Most numeric rows lie one step outside the accepted range, so that a limit moved by one shows
// up: 0 and 101 around 1 to 100, 00 and F8 around 01 to F7, 11 for at most 10 retries, 100000 for
// at most 99999. Rows that need a port name /dev/null, which is enough because the arguments are
// refused first.
INSTANTIATE_TEST_SUITE_P(
    Table, CliRefuses,
    testing::Values(
        RefusedCase{{}, "an action is missing: frame, send, poll, scan or discover"},
        RefusedCase{{"fly"}, "unknown action 'fly': expected frame, send, poll, scan or discover"},
        RefusedCase{{"frame", "get-info"}, "--mode: missing; expected rs232, rs485 or modbus"},
        RefusedCase{{"frame", "--mode"}, "--mode: a value is missing"},
        RefusedCase{{"frame", "--mode", "rs422", "get-info"},
                    "--mode: expected rs232, rs485 or modbus, not 'rs422'"},
        RefusedCase{{"frame", "--bogus"}, "unknown option '--bogus'"},
        RefusedCase{{"frame", "--mode", "rs232"},
                    "a command is missing (get-info, scan-data, ...)"},
        RefusedCase{{"frame", "--mode", "rs232", "launch"}, "unknown command 'launch'"},
        RefusedCase{{"frame", "--mode", "rs232", "get-info", "7"}, "get-info: takes no value"},
        RefusedCase{{"frame", "--mode", "rs485", "get-info"},
                    "--address: get-info needs an address in rs485 mode"},
        RefusedCase{{"frame", "--mode", "modbus", "set-rate", "1"},
                    "--address: set-rate needs an address in modbus mode"},
        RefusedCase{{"frame", "--mode", "rs485", "--address", "0", "get-info"},
                    "--address: expected a decimal address from 1 to 100, not '0'"},
        RefusedCase{{"frame", "--mode", "rs485", "--address", "101", "get-info"},
                    "--address: expected a decimal address from 1 to 100, not '101'"},
        RefusedCase{{"frame", "--mode", "rs485", "--address", "-5", "get-info"},
                    "--address: expected a decimal address from 1 to 100, not '-5'"},
        RefusedCase{{"frame", "--mode", "rs485", "--address", "", "get-info"},
                    "--address: expected a decimal address from 1 to 100, not ''"},
        RefusedCase{{"frame", "--mode", "modbus", "--address", "F8", "get-info"},
                    "--address: expected one hexadecimal byte from 01 to F7, not 'F8'"},
        RefusedCase{{"frame", "--mode", "modbus", "--address", "00", "get-info"},
                    "--address: expected one hexadecimal byte from 01 to F7, not '00'"},
        RefusedCase{{"frame", "--mode", "modbus", "--address", "1 2", "get-info"},
                    "--address: expected one hexadecimal byte from 01 to F7, not '1 2'"},
        RefusedCase{{"frame", "--mode", "modbus", "--address", "0x01", "get-info"},
                    "--address: expected one hexadecimal byte from 01 to F7, not '0x01'"},
        RefusedCase{{"frame", "--mode", "modbus", "--address", "01", "change-address"},
                    "change-address: expects one value"},
        RefusedCase{{"frame", "--mode", "modbus", "--address", "01", "change-address", "F8"},
                    "change-address: the new address must be one hexadecimal byte from 01 to "
                    "F7, not 'F8'"},
        RefusedCase{{"frame", "--mode", "rs485", "--address", "1", "change-address", "101"},
                    "change-address: the new address must be a decimal address from 1 to 100, "
                    "not '101'"},
        RefusedCase{{"frame", "--mode", "rs232", "change-address", "5"},
                    "change-address: has no frame in rs232 mode"},
        RefusedCase{{"frame", "--mode", "rs485", "--address", "1", "request-data"},
                    "request-data: has no frame in rs485 mode"},
        RefusedCase{{"frame", "--mode", "modbus", "--address", "1", "stop-data"},
                    "stop-data: has no frame in modbus mode"},
        RefusedCase{{"frame", "--mode", "rs232", "show-value", "100000"},
                    "show-value: expected a whole number from -19999 to 99999, not '100000'"},
        RefusedCase{{"frame", "--mode", "rs232", "show-value", "12abc"},
                    "show-value: expected a whole number from -19999 to 99999, not '12abc'"},
        RefusedCase{{"frame", "--mode", "rs232", "set-rate", "6"},
                    "set-rate: expected a code from 1 to 5, not '6'"},
        RefusedCase{{"frame", "--mode", "rs232", "set-point", "0"},
                    "set-point: expected a code from 1 to 5, not '0'"},
        RefusedCase{{"frame", "--mode", "rs232", "set-baud", "4800"},
                    "set-baud: expected 9600, 19200, 38400, 57600 or 115200, not '4800'"},
        RefusedCase{{"frame", "--mode", "rs232", "custom"},
                    "custom: the hexadecimal bytes are missing"},
        RefusedCase{{"frame", "--mode", "rs232", "custom", "zz"},
                    "custom: no hexadecimal byte in 'zz'"},
        RefusedCase{{"frame", "--mode", "rs232", "custom", "05 F4"},
                    "custom: the length byte says 5 bytes but only 2 are given"},
        RefusedCase{{"frame", "--mode", "modbus", "custom", CountingBytes(255)},
                    "custom: 255 bytes given, but a MODBUS-RTU request holds at most 254 before "
                    "its CRC"},
        RefusedCase{{"send", "--port", "/dev/null", "--mode", "modbus", "custom",
                     ByteRun("01", "00", 43000)},
                    "custom: 43000 bytes given, but a MODBUS-RTU request holds at most 254 before "
                    "its CRC"},
        RefusedCase{{"frame", "--mode", "rs232", "--port", "/dev/null", "get-info"},
                    "--port: not used by frame, which needs no port"},
        RefusedCase{{"send", "--mode", "rs232", "get-info"}, "--port: missing"},
        RefusedCase{
            {"send", "--port", "/dev/null", "--baud", "1234", "--mode", "rs232", "get-info"},
            "--baud: expected one of 2400, 4800, 9600, 19200, 38400, 57600, 115200, "
            "230400, 460800, 921600, not '1234'"},
        RefusedCase{{"send", "--port", "/dev/null", "--parity", "mark", "--mode", "rs232"},
                    "--parity: expected none, odd or even, not 'mark'"},
        RefusedCase{{"send", "--port", "/dev/null", "--timeout", "0", "--mode", "rs232"},
                    "--timeout: expected milliseconds from 1 to 60000, not '0'"},
        RefusedCase{{"send", "--port", "/dev/null", "--retries", "11", "--mode", "rs232"},
                    "--retries: expected a count from 0 to 10, not '11'"},
        RefusedCase{{"scan", "--port", "/dev/null", "--mode", "rs485", "--retries", "-1"},
                    "--retries: expected a count from 0 to 10, not '-1'"},
        RefusedCase{{"send", "--port", "/dev/null", "--retries", "two", "--mode", "rs232"},
                    "--retries: expected a count from 0 to 10, not 'two'"},
        RefusedCase{{"frame", "--mode", "rs232", "--retries", "1", "get-info"},
                    "--retries: not used by frame, which needs no port"},
        RefusedCase{{"scan", "--port", "/dev/null", "--mode", "rs232"},
                    "--mode: scan needs rs485 or modbus, not rs232"},
        RefusedCase{{"scan", "--port", "/dev/null", "--mode", "rs485", "--address", "5"},
                    "--address: not used by scan, which probes every address"}));

TEST(CliHelp, PrintsTheUsageOnStdoutAndSucceeds) {
    // All three spellings must give the same result, including the bare word help, which stands
    // where an action would and must not be refused as an unknown one.
    for (const char* word : {"--help", "-h", "help"}) {
        const RunResult r = Cli({word});
        EXPECT_EQ(r.exitCode, 0) << word;
        // Help that was asked for is a success and goes to stdout, in contrast to a refusal, which
        // leaves stdout empty and only points to the help on stderr. Only the beginning and one
        // exit code line are fixed here, so the rest of the usage can be reworded freely.
        EXPECT_EQ(r.out.rfind("usage: vantori-cli frame --mode", 0), 0u) << r.out;
        EXPECT_NE(r.out.find("3 the port would not"), std::string::npos) << r.out;
        EXPECT_EQ(r.err, "");
    }
}

}  // namespace
}  // namespace vantori::test
