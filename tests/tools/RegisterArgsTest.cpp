// The command lines of read and write: what each option sets, and every refusal naming the
// argument at fault before a port is opened.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/RegisterArgs.h"

namespace vantori::cli {
namespace {

using Words = std::vector<std::string>;

// Runs ParseRegisterArgs on whole command lines and checks either the parsed arguments or the
// exact error text. Base supplies the port, address and start that a line needs, and the words
// under test follow it, so they can also replace what it set. The second argument of the parser is
// false for read and true for write, which differ in the options they take and in whether values
// are required. An empty error means the line was accepted.
Words Base(Words more) {
    Words words{"--port", "/dev/ttyUSB0", "--address", "2A", "--start", "1"};
    words.insert(words.end(), more.begin(), more.end());
    return words;
}

TEST(RegisterArgs, ReadOptions) {
    const RegisterArgsResult r =
        ParseRegisterArgs(Base({"--count", "3", "--function", "04", "--format", "float32",
                                "--words", "low-first", "--interval", "1000", "--csv"}),
                          false);
    // Checked first and with ASSERT, so that a refused line reports its error and not a row of
    // wrong members.
    ASSERT_EQ(r.error, "");
    // The address is hexadecimal without a prefix: "2A" is unit 42.
    EXPECT_EQ(r.args.address, 0x2A);
    EXPECT_EQ(r.args.block.start, 1);
    EXPECT_EQ(r.args.block.values, 3);
    EXPECT_EQ(r.args.block.function, 0x04);
    EXPECT_EQ(r.args.block.format, RegisterFormat::Float32);
    EXPECT_EQ(r.args.block.words, WordOrder::LowFirst);
    EXPECT_EQ(r.args.intervalMs, 1000);
    EXPECT_EQ(r.args.output, Output::Csv);
    // The defaults: one u16 of the holding registers, once.
    const RegisterArgsResult d = ParseRegisterArgs(Base({"--start", "0x10"}), false);
    ASSERT_EQ(d.error, "");
    // Base already gave a start of 1, so this also shows that the last of a repeated option wins.
    // A start needs 0x to be read as hexadecimal; "1a" is refused further down.
    EXPECT_EQ(d.args.block.start, 0x10);
    EXPECT_EQ(d.args.block.values, 1);
    EXPECT_EQ(d.args.block.function, 0x03);
    EXPECT_EQ(d.args.block.format, RegisterFormat::U16);
    // An interval of 0 stands for a single read; one given on the command line must be at least
    // 10.
    EXPECT_EQ(d.args.intervalMs, 0);
}

TEST(RegisterArgs, WriteValues) {
    // The "--" ends the options, so -5 is taken as a value.
    const RegisterArgsResult r =
        ParseRegisterArgs(Base({"--format", "s32", "--", "-5", "70000"}), true);
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.args.values, (std::vector<double>{-5, 70000}));
    const RegisterArgsResult hex = ParseRegisterArgs(Base({"--format", "hex", "0x1F", "ff"}), true);
    ASSERT_EQ(hex.error, "");
    // In hex format the prefix is optional: 0x1F is 31 and ff is 255. Values are held as doubles,
    // which represent every 32-bit integer exactly.
    EXPECT_EQ(hex.args.values, (std::vector<double>{31, 255}));
    const RegisterArgsResult f = ParseRegisterArgs(Base({"--format", "float32", "-1.5e3"}), true);
    ASSERT_EQ(f.error, "");
    EXPECT_EQ(f.args.values, (std::vector<double>{-1500}));
}

TEST(RegisterArgs, Refusals) {
    struct Row {
        Words words;
        bool write;
        const char* error;
    };
    // The limits count registers, not values: 63 float32 values take 126, one more than a read
    // allows, and a u32 at 65535 would need register 65536. Value errors give the position among
    // the values, counted from 1. Rows without Base each leave out one required option.
    const std::vector<Row> rows{
        {{"--address", "2A", "--start", "1"}, false, "--port: missing"},
        {{"--port", "P", "--start", "1"},
         false,
         "--address: missing; expected a unit in hexadecimal, 01 to F7"},
        {{"--port", "P", "--address", "2A"},
         false,
         "--start: missing; expected a register from 0 to 65535"},
        {Base({"--address", "F8"}), false,
         "--address: expected a unit in hexadecimal, 01 to F7, not 'F8'"},
        {Base({"--start", "65536"}), false,
         "--start: expected a register from 0 to 65535, not '65536'"},
        {Base({"--start", "1a"}), false, "--start: expected a register from 0 to 65535, not '1a'"},
        {Base({"--count", "126"}), false,
         "--count: expected a count of values from 1 to 125, not '126'"},
        {Base({"--count", "63", "--format", "float32"}), false,
         "--count: 63 values of this format take 126 registers; one read takes 125 at most"},
        {Base({"--start", "65535", "--count", "2"}), false,
         "--count: the values would run past register 65535"},
        {Base({"--function", "06"}), false, "--function: expected 03 or 04, not '06'"},
        {Base({"--format", "f32"}), false,
         "--format: expected s16, u16, hex, s32, u32 or float32, not 'f32'"},
        {Base({"--words", "big"}), false, "--words: expected high-first or low-first, not 'big'"},
        {Base({"--interval", "5"}), false,
         "--interval: expected milliseconds from 10 to 3600000, not '5'"},
        {Base({"--json", "--csv"}), false, "--csv: one output format only, --json or --csv"},
        {Base({"7"}), false, "unexpected argument '7'"},
        {Base({"--bogus"}), false, "unknown option '--bogus'"},
        {Base({}), true, "a value to write is missing"},
        {Base({"--interval", "100", "1"}), true,
         "--interval: only read takes it; write writes the values given"},
        {Base({"--csv", "1"}), true, "--csv: only read prints rows"},
        {Base({"1", "x"}), true, "value 2: 'x' is no number"},
        {Base({"1", "2.5"}), true, "value 2: '2.5' does not fit u16"},
        {Base({"--format", "s16", "--", "-32769"}), true, "value 1: '-32769' does not fit s16"},
        {Base({"--start", "65535", "--format", "u32", "1"}), true,
         "the values would run past register 65535"},
    };
    for (const Row& row : rows) {
        // Names the row in a failure, as all rows share one EXPECT.
        SCOPED_TRACE(row.error);
        EXPECT_EQ(ParseRegisterArgs(row.words, row.write).error, row.error);
    }
}

}  // namespace
}  // namespace vantori::cli
