// A profile's reading as the cli prints it: the scaled number with the meter's decimals, the
// text for a reader, and the members and columns machine output gains.
#include <gtest/gtest.h>

#include <string>

#include "cli/TransactionOutput.h"
#include "publish/ReadingOutput.h"
#include "support/ByteList.h"

namespace vantori::cli {
namespace {

using std::chrono::microseconds;
using test::Bytes;

// Checks how a Reading is printed, on its own and as part of a transaction. Measured, WithUnit and
// PanelReading build readings by hand, and a ReadingOutput joins one with a point rule and a flag
// for a named profile. ScaledText and ReadingText turn that into text, while the JSON, CSV and
// text writers take it as an optional pointer. The flag decides whether CSV and text change at
// all; JSON gains value and scaled either way.
Reading Measured(std::optional<int64_t> raw, double scaled, std::optional<uint16_t> point) {
    Reading r;
    r.raw = raw;
    r.scaled = scaled;
    r.point = point;
    return r;
}

// Takes the reading by value and returns it, so a table row can wrap a Measured call.
Reading WithUnit(Reading r, std::string unit) {
    r.unit = std::move(unit);
    return r;
}

// Scaled values as the meter's display shows them: the decimals its point code gives.
TEST(ReadingOutput, ScaledTextAndReadingText) {
    // The rule turns the point code into a number of decimals: code 2 gives one under PMinusOne
    // (123.4) and three under FiveMinusP (-0.005), and code 5 gives none under FiveMinusP. Those
    // decimals are kept even when zero, as in 123.0. Without a rule or a code the number is
    // printed plainly, though the text still names a code it has. No raw count means the value
    // came as a float32.
    const struct {
        Reading reading;
        PointRule rule;
        const char* scaled;
        const char* text;
    } cases[] = {
        {Measured(1234, 123.4, 2), PointRule::PMinusOne, "123.4", "123.4 (raw 1234, point 2)"},
        {Measured(1230, 123.0, 2), PointRule::PMinusOne, "123.0", "123.0 (raw 1230, point 2)"},
        {Measured(-5, -0.005, 2), PointRule::FiveMinusP, "-0.005", "-0.005 (raw -5, point 2)"},
        {Measured(98765, 98765, 5), PointRule::FiveMinusP, "98765", "98765 (raw 98765, point 5)"},
        {Measured(1234, 1234, std::nullopt), PointRule::PMinusOne, "1234",
         "1234 (raw 1234, no point code)"},
        {Measured(1234, 1234, 3), PointRule::None, "1234", "1234 (raw 1234, point 3)"},
        {Measured(std::nullopt, 12.5, std::nullopt), PointRule::None, "12.5", "12.5 (float32)"},
        {Reading{}, PointRule::PMinusOne, "", ""},
        {WithUnit(Measured(1234, 123.4, 2), "V"), PointRule::PMinusOne, "123.4",
         "123.4 V (raw 1234, point 2)"},
        {WithUnit(Measured(std::nullopt, 12.5, std::nullopt), "m³/h"), PointRule::None, "12.5",
         "12.5 m³/h (float32)"},
        // A unit with nothing measured says nothing.
        {WithUnit(Reading{}, "V"), PointRule::None, "", ""},
    };
    for (const auto& c : cases) {
        const ReadingOutput r{c.reading, c.rule, true};
        EXPECT_EQ(ScaledText(r), c.scaled) << c.text;
        EXPECT_EQ(ReadingText(r), c.text) << c.text;
    }
}

// The reply carries the values PanelReading states: D2 04 00 00, least significant byte first, is
// 1234, then point 2 and range 0. The writers do not decode it here; they get the reading
// separately.
Transaction ScanTransaction() {
    Transaction t;
    t.mode = InterfaceMode::MODE_RS232;
    t.request = Bytes("AA 55 02 FE 00 FE");
    t.reply = Bytes("AA 55 0A F3 05 FE D2 04 00 00 02 00 02 D8");
    t.sentAt = microseconds(1'000'000);
    t.toFirstByte = microseconds(3000);
    t.toLastByte = microseconds(4000);
    t.verdict = Verdict::Valid;
    return t;
}

Reading PanelReading() {
    Reading r = Measured(1234, 123.4, 2);
    // The order counts: JSON and CSV list the fields as they stand here.
    r.fields = {{"measurement", FieldMeaning::Measurement, 1234, 1234},
                {"point", FieldMeaning::Point, 2, 2},
                {"range", FieldMeaning::Range, 0, 0}};
    return r;
}

// JSON gains value and scaled after every member it had; a named profile adds its fields.
TEST(ReadingOutput, JsonMembersComeLast) {
    const ReadingOutput generic{Measured(1234, 1234, std::nullopt), PointRule::None, false};
    const ReadingOutput named{PanelReading(), PointRule::PMinusOne, true};
    const ReadingOutput none{Reading{}, PointRule::None, false};
    const ReadingOutput volts{WithUnit(Measured(1234, 1234, std::nullopt), "V"), PointRule::None,
                              false};
    // A unit is free text, so its quotes must be escaped like those of any other JSON string.
    const ReadingOutput quoted{WithUnit(Measured(5, 5, std::nullopt), "\"x\""), PointRule::None,
                               false};
    const struct {
        const ReadingOutput* reading;
        const char* tail;
    } cases[] = {
        {&generic, R"("fields": [], "value": 1234, "scaled": 1234})"},
        {&named, R"("fields": [], "value": 1234, "scaled": 123.4, )"
                 R"("reading": {"measurement": 1234, "point": 2, "range": 0}})"},
        {&none, R"("fields": [], "value": null, "scaled": null})"},
        {&volts, R"("fields": [], "value": 1234, "scaled": 1234, "unit": "V"})"},
        {&quoted, R"("value": 5, "scaled": 5, "unit": "\"x\""})"},
    };
    for (const auto& c : cases) {
        const std::string json = TransactionJson({"rs232", std::nullopt, "scan-data"},
                                                 ScanTransaction(), {}, std::nullopt, c.reading);
        // Stops before the subtraction below, which is unsigned: output shorter than the tail
        // would wrap around and make substr throw.
        ASSERT_GE(json.size(), std::string(c.tail).size()) << json;
        EXPECT_EQ(json.substr(json.size() - std::string(c.tail).size()), c.tail) << json;
    }
}

// CSV and text gain the reading only with a named profile; without one they are as before.
TEST(ReadingOutput, CsvColumnsAndTextOnlyWithANamedProfile) {
    const Transaction t = ScanTransaction();
    const ReadingOutput named{PanelReading(), PointRule::PMinusOne, true};
    const ReadingOutput generic{Measured(1234, 1234, std::nullopt), PointRule::None, false};
    // Passing true adds four columns at the end, so the earlier ones keep their positions.
    EXPECT_STREQ(
        CsvHeader(true),
        "time_ms,verdict,round_trip_ms,request,reply,fields,interval_ms,value,scaled,reading,"
        "unit");
    const std::string row = TransactionCsv(t, {}, microseconds(0), &named);
    // After the reply come the empty fields and interval columns, then value, scaled and reading;
    // the last comma leaves the unit empty.
    EXPECT_EQ(row.substr(row.rfind("02 D8,")),
              "02 D8,,,1234,123.4,measurement=1234;point=2;range=0,");
    // An unnamed reading must give the very row that no reading gives, or rows would outgrow the
    // shorter header.
    EXPECT_EQ(TransactionCsv(t, {}, microseconds(0), &generic),
              TransactionCsv(t, {}, microseconds(0)));

    const std::string line = TransactionText(t, {}, microseconds(0), &named);
    EXPECT_EQ(line.substr(line.find("02 D8")), "02 D8  reading 123.4 (raw 1234, point 2)");
    EXPECT_EQ(TransactionText(t, {}, microseconds(0), &generic),
              TransactionText(t, {}, microseconds(0)));
}

}  // namespace
}  // namespace vantori::cli
