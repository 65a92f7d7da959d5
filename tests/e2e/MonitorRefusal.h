// The monitor's usage errors, checked row by row: what the command line gives and the text
// the refusal must hold.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/Process.h"

namespace vantori::test {

struct MonitorRefusal {
    std::vector<std::string> args;  // after "monitor"
    std::string error;              // a part of what stderr says
};

// Each row run as `vantori-cli monitor ARGS...` ends as a usage error (exit 2) that says its
// text.
inline void ExpectMonitorRefuses(const std::vector<MonitorRefusal>& cases) {
    for (const MonitorRefusal& c : cases) {
        std::vector<std::string> args{"monitor"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const RunResult r = Cli(args);
        EXPECT_EQ(r.exitCode, 2) << c.error;
        EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
    }
}

}  // namespace vantori::test
