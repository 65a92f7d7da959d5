// vantori-cli send against replies written by hand on a pseudo-terminal: the text lines and
// --json give the same verdict and the same exit code, and the JSON of a decoded reply holds
// no CJK character.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "OutputText.h"
#include "support/ByteList.h"
#include "support/CrcOracle.h"
#include "support/Process.h"
#include "support/PtyPair.h"

namespace vantori::test {
namespace {

using namespace std::chrono_literals;

// Runs vantori-cli send with `args` on a fresh pseudo-terminal whose other end reads the
// request and answers it with `reply` (nothing when empty). `request` is what it must read.
RunResult SendAnswered(std::vector<std::string> args, const std::vector<uint8_t>& request,
                       const std::vector<uint8_t>& reply) {
    PtyPair pty;
    std::vector<uint8_t> heard;
    std::thread meter([&] {
        heard = pty.Read(request.size(), 5s);
        if (!reply.empty())
            pty.Write(reply);
    });
    args.insert(args.begin(), {"send", "--port", pty.Path(), "--timeout", "300"});
    RunResult r = Cli(args);
    meter.join();
    EXPECT_EQ(heard, request);
    return r;
}

bool AsciiOnly(const std::string& text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

constexpr const char* kGetInfo = "05 03 00 01 00 03 55 8F";
constexpr const char* kSetRate3 = "05 06 00 03 00 03 38 4F";

TEST(CliVerdict, TextAndJsonAgreeOnTheVerdictAndTheExitCode) {
    const std::vector<std::string> getInfo{"--mode", "modbus", "--address", "05", "get-info"};
    const struct {
        const char* name;
        std::vector<std::string> command;
        const char* request;
        std::vector<uint8_t> reply;
        const char* words;  // the last text line
        const char* key;    // --json's "verdict"
        int exitCode;       // as tools/README.md lists it
    } cases[] = {
        {"valid", getInfo, kGetInfo, BytesWithCrc("05 03 06 00 05 56 01 00 01"), "valid",
         "\"valid\"", 0},
        {"bad CRC", getInfo, kGetInfo, Bytes("05 03 06 00 05 56 01 00 01 5E 3E"), "bad CRC",
         "\"bad_crc\"", 1},
        // Four data bytes where three registers were asked; its CRC is good.
        {"bad length", getInfo, kGetInfo, Bytes("05 03 04 00 01 00 02 6F F2"), "bad length",
         "\"bad_length\"", 1},
        {"exception", getInfo, kGetInfo, BytesWithCrc("05 83 02"),
         "exception 02 illegal data address", "\"exception\"", 1},
        {"other address", getInfo, kGetInfo, BytesWithCrc("06 03 06 00 05 56 01 00 01"),
         "wrong address", "\"wrong_address\"", 1},
        {"other function", getInfo, kGetInfo, BytesWithCrc("05 04 06 00 05 56 01 00 01"),
         "wrong function", "\"wrong_function\"", 1},
        {"write without echo",
         {"--mode", "modbus", "--address", "05", "set-rate", "3"},
         kSetRate3,
         BytesWithCrc("05 06 00 03 00 04"),
         "no echo",
         "\"no_echo\"",
         1},
        {"no reply", getInfo, kGetInfo, {}, "no reply", "\"no_reply\"", 1},
        // A byte between AA and 55 still opens the reply, as the window's recognizer takes it:
        // body 04 F3 05 00 with the sum 00FC.
        {"varno header apart",
         {"--mode", "rs485", "--address", "5", "get-info"},
         "AA 55 04 F4 05 80 01 7D",
         Bytes("AA 11 55 04 F3 05 00 00 FC"),
         "valid",
         "\"valid\"",
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult text = SendAnswered(c.command, Bytes(c.request), c.reply);
        std::vector<std::string> jsonCommand = c.command;
        jsonCommand.insert(jsonCommand.begin(), "--json");
        const RunResult json = SendAnswered(jsonCommand, Bytes(c.request), c.reply);
        EXPECT_EQ(LastLine(text.out), c.words) << text.out << text.err;
        EXPECT_EQ(Member(json.out, "verdict"), c.key) << json.out << json.err;
        EXPECT_EQ(Member(json.out, "verdict_text"), "\"" + std::string(c.words) + "\"");
        EXPECT_EQ(text.exitCode, c.exitCode);
        EXPECT_EQ(json.exitCode, c.exitCode);
    }
}

// The sample rate and the decimal point travel as their codes: machine output carries keys,
// never the window's captions.
TEST(CliVerdict, DecodedFieldsInJsonAreMachineKeys) {
    // Registers 3 to 5: rate code 2, range code B6 (I.10A), point code 3.
    const RunResult json = SendAnswered(
        {"--json", "--mode", "modbus", "--address", "05", "custom", "05 03 00 03 00 03"},
        BytesWithCrc("05 03 00 03 00 03"), BytesWithCrc("05 03 06 00 02 00 B6 00 03"));
    EXPECT_EQ(json.exitCode, 0) << json.out << json.err;
    EXPECT_TRUE(AsciiOnly(json.out)) << json.out;
    EXPECT_EQ(Member(json.out, "fields"), R"([{"name": "rate", "text": "2", "raw": 2}, )"
                                          R"({"name": "range", "text": "I.10A", "raw": 182}, )"
                                          R"({"name": "point", "text": "3", "raw": 3}])");
}

}  // namespace
}  // namespace vantori::test
