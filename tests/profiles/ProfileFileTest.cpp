// Profile files that cannot be read, each with the one message a technician gets for it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "profiles/ProfileFile.h"

namespace vantori::test {
namespace {

// A good profile; each row below spoils one line of it. Line numbers in the messages count
// from this text's first line.
constexpr const char* kGoodText =
    "name = \"m\"\n"                // 1
    "point_rule = \"none\"\n"       // 2
    "\n"                            // 3
    "[[varno]]\n"                   // 4
    "reply = \"scan\"\n"            // 5
    "name = \"measurement\"\n"      // 6
    "offset = 0\n"                  // 7
    "width = 4\n"                   // 8
    "order = \"little\"\n"          // 9
    "signed = true\n"               // 10
    "meaning = \"measurement\"\n"   // 11
    "\n"                            // 12
    "[[register]]\n"                // 13
    "register = 0x0000\n"           // 14
    "name = \"measurement\"\n"      // 15
    "format = \"s16\"\n"            // 16
    "meaning = \"measurement\"\n";  // 17

std::string Spoiled(std::string_view find, std::string_view replace) {
    std::string text = kGoodText;
    const size_t at = text.find(find);
    EXPECT_NE(at, std::string::npos) << find;
    if (at != std::string::npos)
        text.replace(at, find.size(), replace);
    return text;
}

TEST(ProfileFile, TheGoodTextReads) {
    const ProfileFileResult r = ProfileFromToml(kGoodText, "meter.toml");
    ASSERT_TRUE(r.profile) << r.error;
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.profile->name, "m");
    ASSERT_EQ(r.profile->varno.size(), 1u);
    EXPECT_EQ(r.profile->varno[0].width, 4u);
    EXPECT_TRUE(r.profile->varno[0].isSigned);
    ASSERT_EQ(r.profile->registers.size(), 1u);
    EXPECT_EQ(r.profile->registers[0].format, RegisterFormat::S16);
    EXPECT_FALSE(r.profile->varnoAssumed);
}

TEST(ProfileFile, EachFaultIsNamedAtItsLine) {
    const struct {
        const char* find;
        const char* replace;
        const char* message;
    } cases[] = {
        // A key left out: the field's own line, where the key belongs.
        {"width = 4\n", "\n",
         "meter.toml:4: varno field \"measurement\": width missing (1, 2 or 4)"},
        {"point_rule = \"none\"\n", "\n", "meter.toml: point_rule missing (none, p-1 or 5-p)"},
        {"name = \"measurement\"\noffset", "\noffset",
         "meter.toml:4: varno field 1: name missing (what the meter's sheet calls the field)"},
        {"format = \"s16\"", "format = \"s32\"",
         "meter.toml:13: register \"measurement\": words missing (high-first or low-first)"},
        // A width the reply cannot have: found by the profile's own check, at the field.
        {"width = 4", "width = 3",
         "meter.toml:4: varno field \"measurement\": width 3 (1, 2 or 4)"},
        {"width = 4", "width = 5",
         "meter.toml:8: varno field \"measurement\": width 5 (1, 2 or 4)"},
        {"offset = 0", "offset = 246",
         "meter.toml:4: varno field \"measurement\": offset 246 + width 4 runs past the 249 data "
         "bytes a reply can hold"},
        {"offset = 0", "offset = -1",
         "meter.toml:7: varno field \"measurement\": offset -1 (bytes after the command byte, 0 "
         "to 248)"},
        {"register = 0x0000", "register = 0x10000",
         "meter.toml:14: register \"measurement\": register 65536 (0 to 0xFFFF)"},
        // Words the file does not know.
        {"format = \"s16\"", "format = \"s64\"",
         "meter.toml:16: register \"measurement\": format \"s64\" (s16, u16, s32, u32, float32 "
         "or hex)"},
        {"order = \"little\"", "order = \"middle\"",
         "meter.toml:9: varno field \"measurement\": order \"middle\" (little or big)"},
        {"point_rule = \"none\"", "point_rule = \"tenths\"",
         "meter.toml:2: point_rule \"tenths\" (none, p-1 or 5-p)"},
        {"signed = true", "sign = true",
         "meter.toml:10: varno field \"measurement\": unknown key \"sign\" (reply, name, offset, "
         "width, order, signed, meaning or unit)"},
        // Values of the wrong type.
        {"width = 4", "width = \"4\"",
         "meter.toml:8: varno field \"measurement\": width is a string, not a whole number"},
        {"signed = true", "signed = 1",
         "meter.toml:10: varno field \"measurement\": signed is a whole number, not true or false"},
        {"[[varno]]", "[varno]",
         "meter.toml:4: varno is a table, not a list of fields: write each as [[varno]]"},
        // Not TOML at all: toml++'s own words, at its position.
        {"width = 4", "width = = 4",
         "meter.toml:8: Error while parsing value: could not determine value type"},
        {"name = \"m\"", "name = \"m",
         "meter.toml:1: Error while parsing string: unescaped control characters other than "
         "TAB (U+0009) are explicitly prohibited"},
    };
    for (const auto& c : cases) {
        const ProfileFileResult r = ProfileFromToml(Spoiled(c.find, c.replace), "meter.toml");
        EXPECT_FALSE(r.profile) << c.replace;
        EXPECT_EQ(r.error, c.message) << c.replace;
    }
}

// Besides its English words, a fault says what it is, where and about which key, so that the
// window can word it in its own language; the file's own words stay as they were written.
TEST(ProfileFile, AFaultCarriesItsKindLineTableAndValues) {
    using file_fault::Kind;
    using file_fault::Word;
    const struct {
        const char* find;
        const char* replace;
        Kind kind;
        int64_t line;
        Word where;  // Word::Text: at the file's top
        std::vector<std::string> firstValues;
    } cases[] = {
        {"width = 4", "width = \"4\"", Kind::WrongType, 8, Word::VarnoFieldNamed, {"width"}},
        {"width = 4", "width = 5", Kind::OutOfRange, 8, Word::VarnoFieldNamed, {"width"}},
        // Found by the profile's own check: at the field's table.
        {"width = 4", "width = 3", Kind::OutOfRange, 4, Word::VarnoFieldNamed, {"width"}},
        {"offset = 0", "offset = 246", Kind::PastReply, 4, Word::VarnoFieldNamed, {"246"}},
        {"signed = true", "sign = true", Kind::UnknownKey, 10, Word::VarnoFieldNamed, {"sign"}},
        {"point_rule = \"none\"",
         "point_rule = \"tenths\"",
         Kind::UnknownWord,
         2,
         Word::Text,
         {"point_rule"}},
        {"name = \"measurement\"\noffset",
         "\noffset",
         Kind::Missing,
         4,
         Word::VarnoFieldAt,
         {"name"}},
        {"width = 4", "width = = 4", Kind::Syntax, 8, Word::Text, {}},
    };
    for (const auto& c : cases) {
        const ProfileFileResult r = ProfileFromToml(Spoiled(c.find, c.replace), "meter.toml");
        ASSERT_TRUE(r.fault) << c.replace;
        EXPECT_EQ(r.fault->kind, c.kind) << c.replace;
        EXPECT_EQ(r.fault->source, "meter.toml") << c.replace;
        EXPECT_EQ(r.fault->line, c.line) << c.replace;
        EXPECT_EQ(r.fault->where.empty() ? Word::Text : r.fault->where[0].word, c.where)
            << c.replace;
        if (c.firstValues.empty())
            EXPECT_TRUE(r.fault->args.empty()) << c.replace;
        else
            EXPECT_EQ(r.fault->args.at(0).values, c.firstValues) << c.replace;
        EXPECT_EQ(file_fault::English(*r.fault), r.error) << c.replace;
    }
    // The parser's own message is the detail, after whatever words a front end puts first.
    const ProfileFileResult syntax = ProfileFromToml(Spoiled("width = 4", "width = = 4"), "m");
    ASSERT_TRUE(syntax.fault);
    EXPECT_EQ(syntax.fault->detail, "Error while parsing value: could not determine value type");
}

// A register given twice, and a 32-bit pair that would run past the last register: the
// profile's own check finds them, and the message stands at the later field's line.
TEST(ProfileFile, RegisterFaultsStandAtTheLaterField) {
    const struct {
        const char* more;
        const char* message;
    } cases[] = {
        {"\n[[register]]\nregister = 0\nname = \"again\"\nformat = \"u16\"\nmeaning = \"other\"\n",
         "meter.toml:19: register 0x0000 given twice (\"measurement\" and \"again\")"},
        {"\n[[register]]\nregister = 0xFFFF\nname = \"last\"\nformat = \"u32\"\n"
         "words = \"high-first\"\nmeaning = \"other\"\n",
         "meter.toml:19: register 0xFFFF \"last\": a 32-bit value takes two registers, the "
         "second past 0xFFFF"},
    };
    for (const auto& c : cases) {
        const ProfileFileResult r = ProfileFromToml(std::string(kGoodText) + c.more, "meter.toml");
        EXPECT_FALSE(r.profile) << c.more;
        EXPECT_EQ(r.error, c.message) << c.more;
    }
}

}  // namespace
}  // namespace vantori::test
