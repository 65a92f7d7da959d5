// `vantori-cli read` and `vantori-cli write` on an open line: a register range read once or
// every interval, a line per value; values written and the echo judged.
#pragma once

#include <csignal>
#include <cstdio>
#include <string>

#include "cli/CliPoll.h"
#include "cli/LinePort.h"
#include "cli/RegisterArgs.h"

namespace vantori::cli {

// The CSV header of read's rows.
const char* RegisterCsvHeader();

// Reads `a.block` from `a.address` once, or every a.intervalMs until `stop`, and writes a line
// per value to `out` (a.output: text "[REGISTER]: VALUE", a JSON object, a CSV row; a read that
// got no valid reply writes one line with its verdict). Each read's verdict goes into `tally`.
// False when the port failed: `lost` says why.
bool RunRegisterRead(LinePort& line, const RegisterArgs& a, std::FILE* out,
                     const volatile std::sig_atomic_t& stop, PollTally& tally, const char*& lost);

// Writes a.values from a.block.start and judges the reply; the verdict, or nullopt when the
// port failed (`lost` says why). Text: the request and the verdict; JSON: one object.
std::optional<Verdict> RunRegisterWrite(LinePort& line, const RegisterArgs& a, std::FILE* out,
                                        const char*& lost);

}  // namespace vantori::cli
