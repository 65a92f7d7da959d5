// Profiles drafted from a meter's reply: an entry per register a read returned, a field per
// data byte of a VARNO reply, and nothing from replies that state no readable data. Frames
// written out byte by byte; sums and CRCs as the rows say (by the bit-by-bit CRC oracle).
#include <gtest/gtest.h>

#include <vector>

#include "protocol/ProfileDraft.h"
#include "support/ByteList.h"
#include "support/CrcOracle.h"
#include "support/Judged.h"

namespace vantori {
namespace {

using test::Bytes;
using test::BytesWithCrc;
using test::Judged;

TEST(ProfileDraft, AnEntryPerRegisterRead) {
    for (const char* function : {"03", "04"}) {
        SCOPED_TRACE(function);
        const std::string f(function);
        const Transaction t =
            Judged(InterfaceMode::MODE_MODBUS, BytesWithCrc("05 " + f + " 00 0F 00 03"),
                   BytesWithCrc("05 " + f + " 06 00 01 00 02 00 03"));
        ASSERT_EQ(t.verdict, Verdict::Valid);
        const auto draft = ProfileFromReply(t, "mine");
        ASSERT_TRUE(draft);
        EXPECT_EQ(draft->name, "mine");
        EXPECT_TRUE(draft->varno.empty());
        ASSERT_EQ(draft->registers.size(), 3u);
        EXPECT_EQ(draft->registers[0].reg, 0x000F);
        EXPECT_EQ(draft->registers[0].name, "register_000F");
        EXPECT_EQ(draft->registers[2].name, "register_0011");
        EXPECT_EQ(draft->registers[1].format, RegisterFormat::U16);
        EXPECT_FALSE(ProfileFault(*draft));
    }
}

TEST(ProfileDraft, AFieldPerByteOfAVarnoReply) {
    // Get information in TTL-RS232: 0A F3 05 F4 then six data bytes; the sum of the body is
    // 0A + F3 + 05 + F4 + 56 + 01 + 00 + 02 + 01 + 05 = 0x0255.
    const Transaction info = Judged(InterfaceMode::MODE_RS232, Bytes("AA 55 02 F4 00 F6"),
                                    Bytes("AA 55 0A F3 05 F4 56 01 00 02 01 05 02 55"));
    ASSERT_EQ(info.verdict, Verdict::Valid);
    const auto draft = ProfileFromReply(info, "info");
    ASSERT_TRUE(draft);
    ASSERT_EQ(draft->varno.size(), 6u);
    EXPECT_TRUE(draft->registers.empty());
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(draft->varno[i].reply, VarnoReplyKind::Info);
        EXPECT_EQ(draft->varno[i].name, "byte_" + std::to_string(i));
        EXPECT_EQ(draft->varno[i].offset, i);
        EXPECT_EQ(draft->varno[i].width, 1u);
        EXPECT_FALSE(draft->varno[i].isSigned);
    }
    // The drafted fields read the reply back byte by byte.
    ProfileReader reader(*draft);
    const Reading r = reader.Read(info);
    ASSERT_EQ(r.fields.size(), 6u);
    EXPECT_EQ(r.fields[0].raw, 0x56);
    EXPECT_EQ(r.fields[5].raw, 0x05);
}

TEST(ProfileDraft, NothingFromRepliesWithoutData) {
    std::vector<uint8_t> badCrc = BytesWithCrc("05 03 02 00 01");
    badCrc.back() ^= 1;
    struct Row {
        const char* what;
        Transaction t;
        Verdict verdict;
    };
    const std::vector<Row> rows{
        {"a write's echo",
         Judged(InterfaceMode::MODE_MODBUS, BytesWithCrc("05 06 00 05 00 03"),
                BytesWithCrc("05 06 00 05 00 03")),
         Verdict::Valid},
        {"an exception",
         Judged(InterfaceMode::MODE_MODBUS, BytesWithCrc("05 03 00 06 00 01"),
                BytesWithCrc("05 83 02")),
         Verdict::Exception},
        {"a bad CRC", Judged(InterfaceMode::MODE_MODBUS, BytesWithCrc("05 03 00 00 00 01"), badCrc),
         Verdict::BadCrc},
        // Stop data acknowledged: 05 F3 00 F2 01, sum 0x01EB.
        {"an acknowledgement",
         Judged(InterfaceMode::MODE_RS232, Bytes("AA 55 02 F2 00 F4"),
                Bytes("AA 55 05 F3 00 F2 01 01 EB")),
         Verdict::Valid},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(row.t.verdict, row.verdict);
        EXPECT_FALSE(ProfileFromReply(row.t, "x"));
    }
}

}  // namespace
}  // namespace vantori
