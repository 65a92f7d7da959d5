/*
 * Checks MODBUS TCP framing in three layers, each resting on the one before. First come the
 * conversions between an RTU frame and an ADU, then the reader that cuts ADUs out of a byte stream
 * however the reads split it, and last the client that numbers requests and matches replies by
 * that number. The reader and the client keep state between calls, so the order of Feed, Take and
 * Wrap is part of what is tested. A header that cannot be right breaks the stream for good,
 * because nothing after it shows where the next ADU starts.
 */
#include "protocol/ModbusTcp.h"

#include <gtest/gtest.h>

#include "support/ByteList.h"
#include "support/CrcOracle.h"

namespace vantori {
namespace {

using test::Bytes;
using test::BytesWithCrc;

// The ADUs are written out from the MBAP header's layout: transaction id (2 bytes, big-endian),
// protocol id 00 00, length (2 bytes: unit id and PDU), unit id, then the PDU as it is.
struct WrapCase {
    const char* rtu;  // without its CRC: the oracle appends it
    uint16_t transactionId;
    const char* adu;
};

// Each row is run in both directions, so the two conversions are held to the same bytes.
class MbapWrap : public testing::TestWithParam<WrapCase> {};

TEST_P(MbapWrap, RtuAddressBecomesUnitIdAndCrcGoes) {
    const WrapCase& c = GetParam();
    const auto adu = MbapFromRtu(BytesWithCrc(c.rtu), c.transactionId);
    ASSERT_TRUE(adu.has_value());
    EXPECT_EQ(*adu, Bytes(c.adu));
}

TEST_P(MbapWrap, UnitIdAndPduGiveTheRtuFrameBack) {
    const WrapCase& c = GetParam();
    const auto adu = Bytes(c.adu);
    // The MBAP header is 7 bytes with the unit id last, so the id is adu[6] and the PDU starts at
    // index 7. The CRC is computed anew, since the ADU has none.
    EXPECT_EQ(RtuFromMbap(adu[6], std::span(adu).subspan(7)), BytesWithCrc(c.rtu));
}

// The length field counts the unit id and the PDU. In the two-register write the PDU is 10 bytes,
// so the length is 11, or 00 0B; in the exception it is 1 + 2 = 3.
INSTANTIATE_TEST_SUITE_P(
    Rows, MbapWrap,
    testing::Values(
        // Read holding registers 0..1 of unit 1, the first request on a connection.
        WrapCase{"01 03 00 00 00 02", 0x0001, "00 01 00 00 00 06 01 03 00 00 00 02"},
        // Read 3 holding registers from 006B of unit 11h.
        WrapCase{"11 03 00 6B 00 03", 0x1234, "12 34 00 00 00 06 11 03 00 6B 00 03"},
        // Write single register 0001 = 0003 on unit F7, the highest id counted from 65535.
        WrapCase{"F7 06 00 01 00 03", 0xFFFF, "FF FF 00 00 00 06 F7 06 00 01 00 03"},
        // Write two registers from 0001: byte count 04, the values 000A 0102.
        WrapCase{"01 10 00 01 00 02 04 00 0A 01 02", 0x0100,
                 "01 00 00 00 00 0B 01 10 00 01 00 02 04 00 0A 01 02"},
        // An exception reply: function 83, code 02.
        WrapCase{"01 83 02", 0x0002, "00 02 00 00 00 03 01 83 02"},
        // The shortest: unit id and a function code alone.
        WrapCase{"05 07", 0x0000, "00 00 00 00 00 02 05 07"}));

TEST(MbapWrap, NoAduForWhatIsNoRtuFrame) {
    auto badCrc = BytesWithCrc("01 03 00 00 00 02");
    // Flipping one bit of the last CRC byte leaves the length and the contents intact, so the CRC
    // alone decides.
    badCrc.back() ^= 0x01;
    EXPECT_FALSE(MbapFromRtu(badCrc, 1).has_value());
    EXPECT_FALSE(MbapFromRtu(Bytes("01 03 02"), 1).has_value());  // shorter than 4 bytes
    EXPECT_FALSE(MbapFromRtu({}, 1).has_value());
    // A VARNO frame is no MODBUS-RTU frame.
    EXPECT_FALSE(MbapFromRtu(Bytes("AA 55 02 F4 00 F6"), 1).has_value());
    // 254 bytes of unit id and PDU fit; 255 do not.
    std::vector<uint8_t> longest(254, 0x00);
    // Only the address and function are set; the rest stays zero, which is no meaningful write.
    // Wrapping goes by CRC and size and does not look into the PDU.
    longest[0] = 0x01;
    longest[1] = 0x10;
    test::AppendBitwiseCrc(longest);
    EXPECT_TRUE(MbapFromRtu(longest, 1).has_value());
    std::vector<uint8_t> tooLong(255, 0x00);
    tooLong[0] = 0x01;
    tooLong[1] = 0x10;
    // The CRC matches here too, so the one byte too many is the only ground for refusal.
    test::AppendBitwiseCrc(tooLong);
    EXPECT_FALSE(MbapFromRtu(tooLong, 1).has_value());
}

// ---- the stream reader ----

struct ExpectedCut {
    // Whether a whole ADU was cut or a header was refused, and for which field.
    MbapCut::Kind kind;
    uint16_t transactionId;
    // The whole ADU, or for a refused header just its 7 bytes.
    const char* bytes;
};

struct ReadCase {
    // Free text with spaces: this table has no name generator, so it is printed with the case but
    // is not part of the test's name.
    const char* name;
    std::vector<const char*> chunks;  // as the reads return them
    std::vector<ExpectedCut> cuts;
    // Zero once a cut has been taken, and also after a refused header.
    size_t held;  // bytes of an ADU under way at the end
    bool broken;
};

void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name;
}

class MbapRead : public testing::TestWithParam<ReadCase> {};

// Drives the reader as a receiving loop would. Feed may stop before the end of what it is given,
// because it takes nothing beyond a finished cut; the caller drops the used bytes, takes the cut
// and feeds the remainder.
TEST_P(MbapRead, CutsAdusOutOfTheStream) {
    const ReadCase& c = GetParam();
    MbapReader reader;
    std::vector<MbapCut> cuts;
    for (const char* chunk : c.chunks) {
        const std::vector<uint8_t> bytes = Bytes(chunk);
        std::span<const uint8_t> rest(bytes);
        while (!rest.empty()) {
            const size_t used = reader.Feed(rest);
            rest = rest.subspan(used);
            // Readiness is tested before the zero count, so a refused header is collected as a cut
            // first. The next Feed then returns 0 with nothing ready, and without the break the
            // loop would spin forever. Later chunks are still offered, which shows the reader
            // stays broken.
            if (reader.Ready())
                cuts.push_back(reader.Take());
            else if (used == 0)
                break;  // broken: nothing more is taken
        }
    }
    ASSERT_EQ(cuts.size(), c.cuts.size());
    for (size_t i = 0; i < cuts.size(); ++i) {
        EXPECT_EQ(cuts[i].kind, c.cuts[i].kind) << i;
        EXPECT_EQ(cuts[i].transactionId, c.cuts[i].transactionId) << i;
        EXPECT_EQ(cuts[i].bytes, Bytes(c.cuts[i].bytes)) << i;
    }
    // What is left over must be exact as well: in the row with the second ADU cut short, 18 bytes
    // arrive, 9 go into the first cut and 9 stay held, although the second ADU needs 12.
    EXPECT_EQ(reader.Held(), c.held);
    EXPECT_EQ(reader.Broken(), c.broken);
}

constexpr auto kAdu = MbapCut::Kind::Adu;
constexpr auto kBadProtocol = MbapCut::Kind::BadProtocol;
constexpr auto kBadLength = MbapCut::Kind::BadLength;

// A length is accepted from 2, a unit id and a function code, up to 254. The rows try 1, 255 and
// 65535 as refusals. A header is refused as soon as its 7 bytes are in, without waiting for the
// PDU it announces.
INSTANTIATE_TEST_SUITE_P(
    Rows, MbapRead,
    testing::Values(
        ReadCase{"one read reply",
                 {"00 01 00 00 00 07 01 03 04 00 0A 00 0B"},
                 {{kAdu, 1, "00 01 00 00 00 07 01 03 04 00 0A 00 0B"}},
                 0,
                 false},
        ReadCase{"split inside the header and the PDU",
                 {"00 01 00", "00 00 07 01 03", "04 00", "0A 00 0B"},
                 {{kAdu, 1, "00 01 00 00 00 07 01 03 04 00 0A 00 0B"}},
                 0,
                 false},
        ReadCase{"two ADUs in one read, the second cut short",
                 {"00 05 00 00 00 03 01 83 02 00 06 00 00 00 06 01 06 00"},
                 {{kAdu, 5, "00 05 00 00 00 03 01 83 02"}},
                 9,
                 false},
        ReadCase{"half a header, then nothing", {"00 01 00 00"}, {}, 4, false},
        ReadCase{"a protocol id other than 0",
                 {"00 01 00 01 00 06 01 03 00 00 00 02"},
                 {{kBadProtocol, 1, "00 01 00 01 00 06 01"}},
                 0,
                 true},
        // 255 counts a PDU of 254 bytes, one more than any PDU: the ADU would pass 260 bytes.
        ReadCase{"a length over 254",
                 {"00 09 00 00 00 FF 01 03"},
                 {{kBadLength, 9, "00 09 00 00 00 FF 01"}},
                 0,
                 true},
        ReadCase{"a length of 65535",
                 {"00 09 00 00 FF FF 01"},
                 {{kBadLength, 9, "00 09 00 00 FF FF 01"}},
                 0,
                 true},
        ReadCase{"a length of 1: a unit id without a function",
                 {"00 02 00 00 00 01 01 00 02"},
                 {{kBadLength, 2, "00 02 00 00 00 01 01"}},
                 0,
                 true},
        ReadCase{"nothing taken once broken",
                 {"00 01 00 07 00 06 01", "00 02 00 00 00 03 01 83 02"},
                 {{kBadProtocol, 1, "00 01 00 07 00 06 01"}},
                 0,
                 true}));

TEST(MbapRead, TheLongestAduIsCutWhole) {
    // Length 254: unit id and a PDU of 253, 260 bytes in all.
    std::vector<uint8_t> adu = Bytes("00 01 00 00 00 FE 01 10");
    // The first 8 bytes are the header and the function code; the filler brings the ADU to the
    // limit, 6 bytes before the counted part plus 254.
    adu.resize(kMbapMaxAdu, 0x5A);
    ASSERT_EQ(adu.size(), 260u);
    MbapReader reader;
    EXPECT_EQ(reader.Feed(adu), adu.size());
    ASSERT_TRUE(reader.Ready());
    const MbapCut cut = reader.Take();
    EXPECT_EQ(cut.bytes, adu);
    // 260 bytes less the 7 of the header.
    EXPECT_EQ(cut.Pdu().size(), 253u);
    EXPECT_EQ(cut.unit, 0x01);
}

TEST(MbapRead, NeverHoldsMoreThanOneAdu) {
    // A flood of well-framed ADUs read at once: each is handed out before the next is taken.
    const std::vector<uint8_t> one = Bytes("00 03 00 00 00 03 01 83 02");
    std::vector<uint8_t> flood;
    for (int i = 0; i < 1000; ++i)
        flood.insert(flood.end(), one.begin(), one.end());
    MbapReader reader;
    std::span<const uint8_t> rest(flood);
    size_t cuts = 0;
    while (!rest.empty()) {
        const size_t used = reader.Feed(rest);
        // One call may not swallow more than one ADU, however much is offered.
        ASSERT_LE(used, kMbapMaxAdu);
        // With a cut waiting, Feed must refuse further bytes. If it took them, they would pile up
        // in the reader or overwrite the cut not yet taken.
        EXPECT_EQ(reader.Feed(rest.subspan(used)), 0u) << "took more with a cut waiting";
        rest = rest.subspan(used);
        ASSERT_TRUE(reader.Ready());
        EXPECT_EQ(reader.Take().bytes, one);
        ++cuts;
    }
    EXPECT_EQ(cuts, 1000u);
}

// ---- the master's side of a connection ----

TEST(ModbusTcpClient, TransactionIdsAdvanceAndWrap) {
    // Ids start at 1 on a new client and advance with each wrapped request, whether or not a reply
    // has come.
    ModbusTcpClient client;
    const auto rtu = BytesWithCrc("01 03 00 00 00 01");
    EXPECT_EQ(*client.Wrap(rtu), Bytes("00 01 00 00 00 06 01 03 00 00 00 01"));
    EXPECT_EQ(*client.Wrap(rtu), Bytes("00 02 00 00 00 06 01 03 00 00 00 01"));
    // A frame that is none uses no id.
    EXPECT_FALSE(client.Wrap(Bytes("01 03 00 00 00 01 00 00")).has_value());
    // The refused frame left no gap: the id after 2 is 3.
    EXPECT_EQ(*client.Wrap(rtu), Bytes("00 03 00 00 00 06 01 03 00 00 00 01"));
    // Uses up ids 4 to 65535, so the next request shows the 16-bit counter going on to 0 and not
    // back to 1.
    for (int id = 4; id <= 0xFFFF; ++id)
        ASSERT_TRUE(client.Wrap(rtu).has_value());
    EXPECT_EQ(*client.Wrap(rtu), Bytes("00 00 00 00 00 06 01 03 00 00 00 01"));
}

struct HeardCase {
    const char* name;
    const char* reply;  // received after the request 01 03 00 00 00 02 went with id 0001
    // One verdict for each item heard, in order of arrival, Valid included.
    std::vector<Verdict> faults;
    std::vector<const char*> rtu;  // the valid replies as RTU frames, CRC left to the oracle
};

void PrintTo(const HeardCase& c, std::ostream* os) {
    *os << c.name;
}

class ClientHears : public testing::TestWithParam<HeardCase> {};

// Wrapping a request first makes 0001 the awaited id. Each item heard then carries either an RTU
// frame and no reason, or a reason and no frame, so a caller can pass valid replies on to code
// that knows only RTU.
TEST_P(ClientHears, RepliesMatchedByTransactionId) {
    const HeardCase& c = GetParam();
    ModbusTcpClient client;
    ASSERT_TRUE(client.Wrap(BytesWithCrc("01 03 00 00 00 02")));
    std::vector<MbapHeard> heard;
    client.Feed(Bytes(c.reply), heard);
    ASSERT_EQ(heard.size(), c.faults.size());
    size_t valid = 0;
    for (size_t i = 0; i < heard.size(); ++i) {
        EXPECT_EQ(heard[i].fault, c.faults[i]) << i;
        if (heard[i].fault == Verdict::Valid) {
            // Guards the index below: one valid reply too many ends the test here and does not
            // read past the row's list.
            ASSERT_LT(valid, c.rtu.size());
            EXPECT_EQ(heard[i].rtu, BytesWithCrc(c.rtu[valid++]));
            EXPECT_TRUE(heard[i].reason.empty());
        } else {
            EXPECT_FALSE(heard[i].reason.empty());
            EXPECT_TRUE(heard[i].rtu.empty());
        }
    }
    // The opposite check: no expected reply was left unheard.
    EXPECT_EQ(valid, c.rtu.size());
}

constexpr auto kValid = Verdict::Valid;

// A valid reply uses up the awaited id, so its repeat matches nothing. A stray id leaves the wait
// in place: 0000 is refused and the 0001 behind it is still accepted. Faults of the header differ
// from a wrong id in that they end the connection, so the last row's sound reply to 0001 is not
// heard after a length of 0.
INSTANTIATE_TEST_SUITE_P(
    Rows, ClientHears,
    testing::Values(
        HeardCase{"the reply",
                  "00 01 00 00 00 07 01 03 04 00 0A 00 0B",
                  {kValid},
                  {"01 03 04 00 0A 00 0B"}},
        HeardCase{"an exception", "00 01 00 00 00 03 01 83 02", {kValid}, {"01 83 02"}},
        HeardCase{"another transaction id",
                  "00 07 00 00 00 07 01 03 04 00 0A 00 0B",
                  {Verdict::WrongTransaction},
                  {}},
        HeardCase{"the same reply twice: the second answers nothing",
                  "00 01 00 00 00 03 01 83 02 00 01 00 00 00 03 01 83 02",
                  {kValid, Verdict::WrongTransaction},
                  {"01 83 02"}},
        HeardCase{"a late reply, then the awaited one",
                  "00 00 00 00 00 03 01 83 02 00 01 00 00 00 03 01 83 03",
                  {Verdict::WrongTransaction, kValid},
                  {"01 83 03"}},
        HeardCase{"another protocol id",
                  "00 01 00 02 00 07 01 03 04 00 0A 00 0B",
                  {Verdict::BadProtocolId},
                  {}},
        HeardCase{"a length over 254", "00 01 00 00 01 05 01 03", {Verdict::BadMbapLength}, {}},
        HeardCase{"nothing after a refused header",
                  "00 01 00 00 00 00 01 00 01 00 00 00 03 01 83 02",
                  {Verdict::BadMbapLength},
                  {}}));

TEST(ModbusTcpClient, BrokenConnectionSaysWhy) {
    ModbusTcpClient client;
    ASSERT_TRUE(client.Wrap(BytesWithCrc("01 03 00 00 00 02")));
    std::vector<MbapHeard> heard;
    client.Feed(Bytes("00 01 00 00 01 2C 01"), heard);  // length 300
    ASSERT_TRUE(client.Broken());
    // The reason gives the length in decimal, 0x012C as 300, for whoever reads the message.
    EXPECT_NE(client.BrokenReason().find("300"), std::string::npos) << client.BrokenReason();
    ASSERT_EQ(heard.size(), 1u);
    // The refused header is handed on as received, so the bytes at fault can still be shown.
    EXPECT_EQ(heard[0].adu, Bytes("00 01 00 00 01 2C 01"));
}

TEST(ModbusTcpClient, ARequestAfterAReplyCutShortFindsTheConnectionBroken) {
    ModbusTcpClient client;
    const auto rtu = BytesWithCrc("01 03 00 00 00 02");
    ASSERT_TRUE(client.Wrap(rtu));
    std::vector<MbapHeard> heard;
    // Length 7 announces a unit id and 6 PDU bytes, of which only the function has arrived. That
    // alone is no fault, since the remainder may be in the next read.
    client.Feed(Bytes("00 01 00 00 00 07 01 03"), heard);  // the PDU never completes
    EXPECT_FALSE(client.Broken());
    // Sending is refused while part of a reply is held. It is this call that breaks the
    // connection, so a caller has to look at Broken after an empty result: a frame that is not RTU
    // gives an empty result too.
    EXPECT_FALSE(client.Wrap(rtu).has_value());
    EXPECT_TRUE(client.Broken());
    EXPECT_NE(client.BrokenReason().find("without all of its PDU"), std::string::npos)
        << client.BrokenReason();
    // These five bytes would have completed the reply, but a broken client takes nothing more.
    client.Feed(Bytes("04 00 0A 00 0B"), heard);
    EXPECT_TRUE(heard.empty());
}

TEST(ModbusTcpClient, HalfAHeaderIsHeldAndNamed) {
    ModbusTcpClient client;
    ASSERT_TRUE(client.Wrap(BytesWithCrc("01 03 00 00 00 02")));
    std::vector<MbapHeard> heard;
    client.Feed(Bytes("00 01 00"), heard);
    EXPECT_TRUE(heard.empty());
    // Three of the header's seven bytes are in, too few to judge any of its fields but the id.
    EXPECT_EQ(client.Held(), 3u);
    EXPECT_NE(MbapSilenceReason(client.Held()).find("3 bytes of an MBAP header"),
              std::string::npos);
    // With nothing held, silence has no framing cause to name, so the text is empty.
    EXPECT_TRUE(MbapSilenceReason(0).empty());
}

}  // namespace
}  // namespace vantori
