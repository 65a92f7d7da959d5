#include "protocol/VarnoReader.h"

#include <gtest/gtest.h>

#include <string>

#include "HexBytes.h"

namespace vantori {
namespace {

using test::Hex;

// Every frame the reader hands out, as "body ok" or "body BAD".
std::string DrainAll(VarnoReader& reader) {
    std::string out;
    while (auto frame = reader.Next()) {
        out += FormatByteList(frame->body) + (frame->sumOk ? "ok;" : "BAD;");
    }
    return out;
}

struct StreamCase {
    const char* name;
    const char* input;
    const char* frames;
    size_t pending;
};

void PrintTo(const StreamCase& c, std::ostream* os) {
    *os << c.name;
}

class VarnoReaderStream : public testing::TestWithParam<StreamCase> {};

TEST_P(VarnoReaderStream, SplitsFramesAndSkipsNoise) {
    const StreamCase& c = GetParam();
    VarnoReader reader;
    reader.Feed(Hex(c.input));
    EXPECT_EQ(DrainAll(reader), c.frames);
    EXPECT_EQ(reader.Pending(), c.pending);
}

INSTANTIATE_TEST_SUITE_P(
    Table, VarnoReaderStream,
    testing::Values(
        StreamCase{"One", "AA 55 02 F4 00 F6", "02 F4 ok;", 0},
        StreamCase{"NoiseAround", "11 AA 22 AA 55 02 F4 00 F6 33 AA 55 02 FE 01 00 44",
                   "02 F4 ok;02 FE ok;", 0},
        StreamCase{"EmptyBody", "AA 55 00 00", "ok;", 0},
        StreamCase{"BadSumThenGood", "AA 55 02 F4 00 F7 AA 55 02 F4 00 F6", "02 F4 BAD;02 F4 ok;",
                   0},
        // A false length byte swallows a real frame; the real one is still found after it.
        StreamCase{"FalseHeader", "AA 55 05 AA 55 02 F4 00 F6", "05 AA 55 02 F4 BAD;02 F4 ok;", 0},
        StreamCase{"PartialFrameKept", "AA 55 0A F3 05", "", 5},
        StreamCase{"TrailingSyncKept", "12 34 AA", "", 1},
        StreamCase{"NoiseDropped", "12 34 55 AA 12", "", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VarnoReader, FrameFedOneByteAtATimeCompletesWithItsLastByte) {
    const auto frame = Hex("AA 55 04 F3 01 00 00 F8");
    VarnoReader reader;
    for (size_t i = 0; i + 1 < frame.size(); ++i) {
        reader.Feed(std::span(frame).subspan(i, 1));
        ASSERT_FALSE(reader.Next().has_value()) << "after byte " << i;
    }
    reader.Feed(std::span(frame).last(1));
    const auto got = reader.Next();
    ASSERT_TRUE(got.has_value());
    EXPECT_TRUE(got->sumOk);
    EXPECT_EQ(got->body, Hex("04 F3 01 00"));
}

TEST(VarnoReader, ResetForgetsAPartialFrame) {
    VarnoReader reader;
    reader.Feed(Hex("AA 55 02 F4"));
    reader.Reset();
    reader.Feed(Hex("00 F6 AA 55 02 FE 01 00"));
    EXPECT_EQ(DrainAll(reader), "02 FE ok;");
}

}  // namespace
}  // namespace vantori
