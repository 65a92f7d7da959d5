// The simulator's event loop: reads requests from its line (a pseudo-terminal's master side
// or a TCP client), frames them, lets the meter they name answer (one or several meters share the
// line, as on a bus) and writes the answers at the line's pace.
#pragma once

#include <csignal>
#include <vector>

#include "sim/BusMeters.h"
#include "sim/Faults.h"
#include "sim/LineClock.h"
#include "sim/Meter.h"
#include "sim/RequestFramer.h"
#include "sim/SimLine.h"
#include "sim/SimOptions.h"

namespace vantori::sim {

class SimLoop {
  public:
    // `line` must outlive the loop.
    SimLoop(const SimOptions& options, SimLine& line);

    // Runs until `stop` becomes non-zero (the line's wait lets the stop signals through).
    // Returns 0, or 1 after an unrecoverable read or wait error.
    int Run(const volatile std::sig_atomic_t& stop);

  private:
    void ReadInput(Clock::time_point now);
    void Answer(const std::vector<Request>& requests, Clock::time_point now);
    void LogReceived();
    void Send(std::vector<uint8_t> reply, int bitsPerChar, Clock::time_point now);
    void Flush(Clock::time_point now);
    void SetMeterTime(Clock::time_point now);
    bool Streaming() const;
    void WriteNow(const std::vector<uint8_t>& bytes);
    void Log(const char* what, const std::vector<uint8_t>& bytes) const;
    // Whether the client set the line to the meter's own speed.
    bool LineAtOwnSpeed() const;
    // Bits a reply character takes on the line: start, data, parity, stop.
    int CharBits(bool modbus) const;

    // The meter that answers a request, given each live meter's answer in turn: the first
    // that has one (only the addressed meter answers).
    template <typename Ask>
    void AnswerWithFirst(Ask ask, int bitsPerChar, Clock::time_point now);

    SimOptions m_options;
    SimLine& m_line;
    std::vector<BusMeter> m_meters;
    Faults m_faults;
    OutputQueue m_out;
    RequestFramer m_framer;
    std::vector<uint8_t> m_rxLog;  // --verbose: received since the last silence, logged then
    Clock::time_point m_start;     // the meter's measurement runs from here
    Clock::time_point m_nextStream{};
    bool m_readFailed = false;
};

}  // namespace vantori::sim
