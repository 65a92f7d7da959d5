// Profile files on disk: the sample in the tree, written and read back, and paths that
// cannot be read.
#include <gtest/gtest.h>

#include <string>

#include "profiles/ProfileFile.h"
#include "support/ProfileEqual.h"
#include "support/TempFolder.h"

namespace vantori::test {
namespace {

// The sample as its text states it, read field by field from the file by hand.
TEST(ProfileRoundTrip, TheSampleReadsAsItsTextSays) {
    // The result object must stay alive for the whole test, because the profile below is only a
    // reference into it.
    const ProfileFileResult r = ReadProfileFile(VANTORI_PROFILE_SAMPLE);
    // A fatal check: the next line dereferences the profile, which is empty when reading fails.
    ASSERT_TRUE(r.profile) << r.error;
    const MeterProfile& p = *r.profile;
    EXPECT_EQ(p.name, "Panel meter PM-5");
    EXPECT_EQ(p.pointRule, PointRule::PMinusOne);
    EXPECT_EQ(p.unit, "V");
    EXPECT_FALSE(p.varnoAssumed);
    // Offsets start again at 0 for each reply kind. In the Scan reply the measurement fills bytes
    // 0 to 3, so point sits at 4 and range at 5; in the Info reply the two-byte model pushes range
    // to 2. The rows leave out the unit, so it keeps its default.
    const VarnoField varno[] = {
        {VarnoReplyKind::Scan, "measurement", 0, 4, ByteOrder::LittleEndian, true,
         FieldMeaning::Measurement},
        {VarnoReplyKind::Scan, "point", 4, 1, ByteOrder::LittleEndian, false, FieldMeaning::Point},
        {VarnoReplyKind::Scan, "range", 5, 1, ByteOrder::LittleEndian, false, FieldMeaning::Range},
        {VarnoReplyKind::Info, "model", 0, 2, ByteOrder::BigEndian, false, FieldMeaning::Model},
        {VarnoReplyKind::Info, "range", 2, 1, ByteOrder::LittleEndian, false, FieldMeaning::Range},
        {VarnoReplyKind::Info, "point", 3, 1, ByteOrder::LittleEndian, false, FieldMeaning::Point},
        {VarnoReplyKind::Info, "rate", 4, 1, ByteOrder::LittleEndian, false, FieldMeaning::Rate},
        {VarnoReplyKind::Info, "baud", 5, 1, ByteOrder::LittleEndian, false, FieldMeaning::Baud},
    };
    // The sizes must match before the loop, which indexes the profile by the length of the
    // expected list and would run past the end of a shorter one.
    ASSERT_EQ(p.varno.size(), std::size(varno));
    for (size_t i = 0; i < std::size(varno); ++i)
        EXPECT_TRUE(p.varno[i] == varno[i]) << "varno field " << i << " " << varno[i].name;
    // Rows stand in the order expected from the reader, and the numbers may have gaps: 0x0010
    // follows 0x0005. Only display is 32 bits wide, so it is the one row where the word order
    // decides the value.
    const RegisterEntry registers[] = {
        {0x0000, "measurement", RegisterFormat::S16, WordOrder::HighFirst,
         FieldMeaning::Measurement},
        {0x0001, "baud", RegisterFormat::U16, WordOrder::HighFirst, FieldMeaning::Baud},
        {0x0002, "model", RegisterFormat::Hex, WordOrder::HighFirst, FieldMeaning::Model},
        {0x0003, "rate", RegisterFormat::U16, WordOrder::HighFirst, FieldMeaning::Rate},
        {0x0004, "range", RegisterFormat::Hex, WordOrder::HighFirst, FieldMeaning::Range},
        {0x0005, "point", RegisterFormat::U16, WordOrder::HighFirst, FieldMeaning::Point},
        {0x0010, "display", RegisterFormat::S32, WordOrder::LowFirst, FieldMeaning::Other},
    };
    ASSERT_EQ(p.registers.size(), std::size(registers));
    for (size_t i = 0; i < std::size(registers); ++i)
        EXPECT_TRUE(p.registers[i] == registers[i]) << "register " << i << " " << registers[i].name;
}

// What is written reads back as the profile it was written from: the sample, the built-in
// profile, and one whose names and units need escaping and whose one-byte fields are
// big-endian.
TEST(ProfileRoundTrip, WrittenProfilesReadBackEqual) {
    const ProfileFileResult sample = ReadProfileFile(VANTORI_PROFILE_SAMPLE);
    ASSERT_TRUE(sample.profile) << sample.error;
    // A copy, so the changes below leave the sample intact for its own turn in the loop.
    MeterProfile odd = *sample.profile;
    odd.name = "quote \" backslash \\ tab \t 仪表";
    odd.varnoAssumed = true;
    odd.pointRule = PointRule::FiveMinusP;
    // Field 1 is the one-byte point, whose value no byte order can change; the order must survive
    // the trip all the same.
    odd.varno[1].order = ByteOrder::BigEndian;
    odd.varno[1].isSigned = true;
    odd.registers[1].words = WordOrder::LowFirst;
    odd.registers[1].format = RegisterFormat::Float32;
    // 0xFFFE is the last place a 32-bit value fits: Float32 takes two registers, here 0xFFFE and
    // 0xFFFF. One higher and the profile would be refused on reading.
    odd.registers[1].reg = 0xFFFE;
    odd.unit = "m³/h";
    odd.varno[2].unit = "\"°C\"";
    odd.registers[0].unit = "kW·h";
    const MeterProfile* profiles[] = {&*sample.profile, &GenericProfile(), &odd};
    for (const MeterProfile* p : profiles) {
        const std::string text = ProfileToToml(*p);
        // Searching backwards from position 0 can match only at the very start, so this tests the
        // prefix.
        EXPECT_EQ(text.rfind("# ", 0), 0u) << "a comment header opens the file";
        // The text goes straight back to the parser without a file; "written.toml" is just the
        // name its messages would carry.
        const ProfileFileResult back = ProfileFromToml(text, "written.toml");
        ASSERT_TRUE(back.profile) << back.error << "\n" << text;
        EXPECT_TRUE(SameProfile(*back.profile, *p)) << text;
    }
}

// Each message opens with the path as it was given, and adds a line number only when the fault
// lies in the text itself.
TEST(ProfileRoundTrip, FilesThatCannotBeReadSayWhy) {
    TempFolder folder;
    // With an empty folder path the missing file below would become "/none.toml", at the root of
    // the disk.
    ASSERT_FALSE(folder.Path().empty());
    const std::string missing = folder.Path() + "/none.toml";
    // The fault is put on the second line, which is where the ":2:" in the expected message comes
    // from.
    const std::string spoiled = folder.Write("spoiled.toml", "name = \"m\"\npoint_rule = 7\n");
    const struct {
        std::string path;
        std::string message;
    } cases[] = {
        {missing, missing + ": No such file or directory"},
        {folder.Path(), folder.Path() + ": not a regular file"},
        {spoiled, spoiled + ":2: point_rule is a whole number, not a string"},
    };
    for (const auto& c : cases) {
        const ProfileFileResult r = ReadProfileFile(c.path);
        EXPECT_FALSE(r.profile) << c.path;
        EXPECT_EQ(r.error, c.message);
    }
}

}  // namespace
}  // namespace vantori::test
