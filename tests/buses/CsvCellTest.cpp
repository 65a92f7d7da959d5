// The one CSV quoter: RFC 4180 quoting, and text fields a spreadsheet cannot take for formulas.
#include <gtest/gtest.h>

#include <string>

#include "buses/CsvCell.h"

namespace vantori {
namespace {

TEST(CsvCell, QuotesOnlyACommaAQuoteOrALineEnd) {
    const struct {
        std::string text;
        std::string cell;
    } cases[] = {
        {"", ""},
        {"COM3", "COM3"},
        {"-5", "-5"},  // a number stays a number
        {"tcp://h:1,a", "\"tcp://h:1,a\""},
        {"say \"x\"", "\"say \"\"x\"\"\""},
        {"feeder\n2", "\"feeder\n2\""},
        {"feeder\r2", "\"feeder\r2\""},
        {"\"", "\"\"\"\""},
        {"=1+2", "=1+2"},  // no guard here: numbers and machine keys only
    };
    for (const auto& c : cases)
        EXPECT_EQ(CsvCell(c.text), c.cell) << c.text;
}

TEST(CsvCell, ATextFieldThatCouldBeAFormulaGetsAnApostropheInsideQuotes) {
    const struct {
        std::string text;
        std::string cell;
    } cases[] = {
        {"", ""},
        {"feeder 2", "feeder 2"},
        {"m³/h", "m³/h"},
        {"a=b", "a=b"},  // only the first character counts
        {"=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\")\""},
        {"+1", "\"'+1\""},
        {"-x", "\"'-x\""},
        {"@SUM(A1)", "\"'@SUM(A1)\""},
        {"=a,b\nc", "\"'=a,b\nc\""},
        {"a,b", "\"a,b\""},
        {"'=x", "'=x"},  // written so by hand already: kept as it is
    };
    for (const auto& c : cases)
        EXPECT_EQ(CsvTextCell(c.text), c.cell) << c.text;
}

}  // namespace
}  // namespace vantori
