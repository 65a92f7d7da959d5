// The meters of the simulated bus as the command line gives them: every --address, each with
// the phase of its wave, the dead ones (--silent) among them. The line's loop and the Modbus
// TCP server share them.
#pragma once

#include <chrono>
#include <vector>

#include "sim/Meter.h"
#include "sim/SimOptions.h"

namespace vantori::sim {

struct BusMeter {
    Meter meter;
    bool silent = false;                 // on the line, but dead
    std::chrono::milliseconds phase{0};  // where its wave starts
};

// The meters `options` name, in their order.
std::vector<BusMeter> MakeBusMeters(const SimOptions& options);

// Every meter's measurement at `elapsed` since the simulator started (its phase added).
void SetBusTime(std::vector<BusMeter>& meters, std::chrono::milliseconds elapsed);

// The reply of the first live meter that has one to MODBUS-RTU `frame` (only the addressed
// meter answers); empty when none does.
std::vector<uint8_t> AnswerModbus(std::vector<BusMeter>& meters, std::span<const uint8_t> frame);

}  // namespace vantori::sim
