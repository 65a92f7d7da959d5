// Rows of vantori-cli read and write commands run against one port and address, each with
// what a user reads back: the exit code, stdout, and a part of stderr where it matters.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/Process.h"

namespace vantori::test {

struct CliRow {
    std::vector<std::string> args;  // after read|write --port P --address A --timeout 300
    int exit;
    std::string out;
    std::string errPart = {};  // empty: stderr is not looked at
};

inline void RunRows(const std::string& port, const std::string& address,
                    const std::vector<CliRow>& rows) {
    for (const CliRow& row : rows) {
        std::vector<std::string> args{row.args[0], "--port",    port, "--address",
                                      address,     "--timeout", "300"};
        args.insert(args.end(), row.args.begin() + 1, row.args.end());
        std::string line;
        for (const std::string& a : row.args)
            line += a + " ";
        SCOPED_TRACE(line + "at " + address);
        const RunResult r = Cli(args);
        EXPECT_EQ(r.exitCode, row.exit) << r.err;
        EXPECT_EQ(r.out, row.out);
        if (!row.errPart.empty()) {
            EXPECT_NE(r.err.find(row.errPart), std::string::npos) << r.err;
        }
    }
}

}  // namespace vantori::test
