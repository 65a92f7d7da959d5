#include "protocol/VarnoReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "protocol/HexText.h"
#include "support/ByteList.h"

namespace vantori {
namespace {

using test::Bytes;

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
    reader.Feed(Bytes(c.input));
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
    const auto frame = Bytes("AA 55 04 F3 01 00 00 F8");
    VarnoReader reader;
    for (size_t i = 0; i + 1 < frame.size(); ++i) {
        reader.Feed(std::span(frame).subspan(i, 1));
        ASSERT_FALSE(reader.Next().has_value()) << "after byte " << i;
    }
    reader.Feed(std::span(frame).last(1));
    const auto got = reader.Next();
    ASSERT_TRUE(got.has_value());
    EXPECT_TRUE(got->sumOk);
    EXPECT_EQ(got->body, Bytes("04 F3 01 00"));
}

// A good frame, 100 false headers AA 55 FF (each promising 255 body bytes), zeros enough for
// the last of them to complete, and a second good frame: fed in pieces of every size, the
// frames come out the same, and no more than a partial frame is ever held back.
TEST(VarnoReader, FalseStartsGiveTheSameFramesWhateverTheFeedPieces) {
    std::vector<uint8_t> stream = Bytes("AA 55 02 F4 00 F6");
    for (int i = 0; i < 100; ++i) {
        const auto unit = Bytes("AA 55 FF");
        stream.insert(stream.end(), unit.begin(), unit.end());
    }
    stream.insert(stream.end(), 260, 0x00);
    const auto last = Bytes("AA 55 04 FE 05 80 01 87");
    stream.insert(stream.end(), last.begin(), last.end());

    for (size_t piece : {1u, 2u, 3u, 5u, 64u, 300u, 4096u}) {
        SCOPED_TRACE(testing::Message() << "pieces of " << piece);
        VarnoReader reader;
        std::vector<VarnoFrame> frames;
        for (size_t at = 0; at < stream.size(); at += piece) {
            reader.Feed(std::span(stream).subspan(at, std::min(piece, stream.size() - at)));
            while (auto frame = reader.Next())
                frames.push_back(*frame);
            EXPECT_LT(reader.Pending(), 259u);  // a frame is at most 259 bytes
        }
        ASSERT_EQ(frames.size(), 102u);
        EXPECT_TRUE(frames.front().sumOk);
        EXPECT_EQ(frames.front().body, Bytes("02 F4"));
        for (size_t i = 1; i <= 100; ++i) {
            EXPECT_FALSE(frames[i].sumOk) << i;
            EXPECT_EQ(frames[i].body.size(), 255u) << i;
        }
        EXPECT_TRUE(frames.back().sumOk);
        EXPECT_EQ(frames.back().body, Bytes("04 FE 05 80"));
        EXPECT_EQ(reader.Pending(), 0u);
    }
}

TEST(VarnoReader, ResetForgetsAPartialFrame) {
    VarnoReader reader;
    reader.Feed(Bytes("AA 55 02 F4"));
    reader.Reset();
    reader.Feed(Bytes("00 F6 AA 55 02 FE 01 00"));
    EXPECT_EQ(DrainAll(reader), "02 FE ok;");
}

}  // namespace
}  // namespace vantori
