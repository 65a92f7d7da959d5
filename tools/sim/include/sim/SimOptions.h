// The simulator's command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "protocol/LineSettings.h"
#include "protocol/MeterProfile.h"
#include "sim/Meter.h"

namespace vantori::sim {

struct SimOptions {
    Protocol protocol = Protocol::Auto;
    // The meters on the line, 1..247 each, in the order given; one meter answers a request,
    // the one it names (a request without an address: the first).
    std::vector<uint8_t> addresses{1};
    std::vector<uint8_t> silent;   // meters that are on the list but never answer
    uint32_t baud = 9600;          // paces replies and sets the MODBUS-RTU frame gap
    Parity parity = Parity::None;  // paces replies (a pseudo-terminal carries no parity)
    // Hears only a line set to `baud`, as a meter's UART does: read back from the terminal.
    bool matchSpeed = false;
    // At another speed: answer each request with a few garbage bytes instead of silence.
    bool garbageAtWrongSpeed = false;
    bool verbose = false;  // every request and reply in hexadecimal on stderr
    std::string link;      // a symbolic link to the pseudo-terminal, made and removed by us
    // --tcp: the line is a TCP server on 127.0.0.1 at this port (0: a free one) instead of a
    // pseudo-terminal; nullopt: the pseudo-terminal.
    std::optional<uint16_t> tcpPort;
    // --modbus-tcp: a Modbus TCP server on 127.0.0.1 at this port (0: a free one), every meter
    // a unit id, several clients at once; nullopt: no such server (the line as above).
    std::optional<uint16_t> modbusTcpPort;
    // --com (Windows): the line is this COM port ("COM5"), e.g. one end of a virtual
    // null-modem pair; empty: not a COM port.
    std::string comPort;
    double dropRate = 0;     // 0..1
    double corruptRate = 0;  // 0..1
    bool trickle = false;    // reply bytes one at a time with gaps
    bool echo = false;       // every received byte goes straight back, as some RS-485 adapters do
    uint32_t seed = 1;       // for the fault switches and the measurement's noise
    std::optional<int32_t> value;  // a fixed measurement, -19999..99999; else the wave
    std::string profilePath;       // --profile: a meter profile file; empty for none
    // The profile read from profilePath (by the program, which reports a bad file); nullopt:
    // the simulator's own reply layout.
    std::optional<MeterProfile> profile;
    bool help = false;
    bool version = false;  // --version: print the version and end
};

struct SimOptionsResult {
    SimOptions options;
    std::string error;  // empty when the arguments were good; else names the bad argument
};

// Reads the arguments after the program name.
SimOptionsResult ParseSimOptions(const std::vector<std::string>& args);

// The usage text, ending in a newline.
const char* SimUsage();

}  // namespace vantori::sim
