// The one CSV quoter: RFC 4180 quoting, and text fields a spreadsheet cannot take for formulas.
#include <gtest/gtest.h>

#include <string>

#include "buses/CsvCell.h"

namespace vantori {
namespace {

TEST(CsvCell, QuotedOnlyWhereNeededAndTextNeverAFormula) {
    const struct {
        std::string text;
        std::string cell;      // as a number or a machine key
        std::string textCell;  // as a text field
    } cases[] = {
        {"", "", ""},
        {"COM3", "COM3", "COM3"},
        {"m³/h", "m³/h", "m³/h"},
        {"-5", "-5", "\"'-5\""},  // a number is never given as text
        {"tcp://h:1,a", "\"tcp://h:1,a\"", "\"tcp://h:1,a\""},
        {"say \"x\"", "\"say \"\"x\"\"\"", "\"say \"\"x\"\"\""},
        {"feeder\n2", "\"feeder\n2\"", "\"feeder\n2\""},
        {"feeder\r2", "\"feeder\r2\"", "\"feeder\r2\""},
        {"\"", "\"\"\"\"", "\"\"\"\""},
        {"a=b", "a=b", "a=b"},  // only the first character counts
        {"=HYPERLINK(\"x\")", "\"=HYPERLINK(\"\"x\"\")\"", "\"'=HYPERLINK(\"\"x\"\")\""},
        {"+1", "+1", "\"'+1\""},
        {"-x", "-x", "\"'-x\""},
        {"@SUM(A1)", "@SUM(A1)", "\"'@SUM(A1)\""},
        {"=a,b\nc", "\"=a,b\nc\"", "\"'=a,b\nc\""},
        {"'=x", "'=x", "'=x"},  // written so by hand already: kept as it is
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CsvCell(c.text), c.cell) << c.text;
        EXPECT_EQ(CsvTextCell(c.text), c.textCell) << c.text;
    }
}

}  // namespace
}  // namespace vantori
