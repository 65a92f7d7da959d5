// The time stamps of the monitor's lines: UTC, to the millisecond, the same on every platform.
#include <gtest/gtest.h>

#include <chrono>

#include "publish/MonitorLine.h"

namespace vantori {
namespace {

TEST(IsoTime, MillisecondsSinceTheEpochAsUtcText) {
    // Check values from Python's datetime.fromtimestamp(ms / 1000, timezone.utc).
    const struct {
        long long ms;
        const char* text;
    } cases[] = {
        {0, "1970-01-01T00:00:00.000Z"},
        {951782400123, "2000-02-29T00:00:00.123Z"},   // a leap day
        {2147483648000, "2038-01-19T03:14:08.000Z"},  // past a 32-bit time_t
        {4102444799999, "2099-12-31T23:59:59.999Z"},
        {-1, "1969-12-31T23:59:59.999Z"},
    };
    for (const auto& c : cases) {
        const std::chrono::system_clock::time_point at{std::chrono::milliseconds(c.ms)};
        EXPECT_EQ(IsoTime(at), c.text) << c.ms;
    }
}

}  // namespace
}  // namespace vantori
