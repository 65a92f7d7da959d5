// The address search from the shell, probe for probe and tick for tick as the window runs it.
#pragma once

#include <cstdio>
#include <string>

#include "cli/LinePort.h"
#include "protocol/InterfaceMode.h"
#include "protocol/MeterProfile.h"

namespace vantori::cli {

// Probes every address of `mode` (rs485: 0..100, modbus: 0..247), one per tick of the
// window's period for line-speed index `speedIndex`, and writes each address that answered
// validly to `out`, one per line in the window's address format. A probe that heard nothing
// back (its own echo aside) by the next tick is sent again, up to `retries` times, each
// taking a tick of its own. With `progress` (a terminal; nullptr for none) the address being
// probed stands on one line there ("\rscanning 37/247"), cleared before each address found
// and at the end. With `profile` (--profile; nullptr for none) each address is followed by
// what the profile reads in the probe's reply: "05  baud=5;model=22017;rate=1". Returns how
// many answered, or -1 when the port failed.
int RunScan(LinePort& line, InterfaceMode mode, int speedIndex, int retries, std::FILE* out,
            std::FILE* progress, const MeterProfile* profile = nullptr);

// What the end of a scan says of `found` addresses: "no address answered",
// "1 address answered", "3 addresses answered".
std::string ScanSummary(int found);

}  // namespace vantori::cli
