// The words a scan ends with.
#include "cli/CliScan.h"

#include <gtest/gtest.h>

namespace vantori::cli {
namespace {

// Only a count of 1 takes the singular, and 0 is written as "no" with the singular noun; the
// larger counts print the number with "addresses".
TEST(ScanSummary, SaysHowManyAnswered) {
    const struct {
        int found;
        const char* text;
    } cases[] = {
        {0, "no address answered"},  {1, "1 address answered"},       {2, "2 addresses answered"},
        {3, "3 addresses answered"}, {248, "248 addresses answered"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScanSummary(c.found), c.text);
}

}  // namespace
}  // namespace vantori::cli
