// Cuts what the meter receives into requests, as a meter's receiver does: a MODBUS-RTU frame
// ends at a silence, VARNO frames are found in the byte stream, and a silence also ends a
// partial VARNO frame, so a stray header cannot swallow the requests sent after it. Time is
// passed in; nothing here reads a clock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "protocol/ModbusRtu.h"
#include "protocol/VarnoReader.h"
#include "sim/LineClock.h"

namespace vantori::sim {

struct Request {
    bool modbus = false;         // a MODBUS-RTU frame, CRC included
    std::vector<uint8_t> bytes;  // or a VARNO body (L bytes, L first) whose sum was good
};

class RequestFramer {
  public:
    // Whether a silence-delimited burst is a MODBUS-RTU frame the meter takes.
    using ModbusTest = std::function<bool(std::span<const uint8_t>)>;

    // `silence` ends a burst (the MODBUS-RTU frame gap of the line); `varno` says whether VARNO
    // frames are read at all.
    RequestFramer(Clock::duration silence, bool varno, ModbusTest takesModbus);

    // Bytes as they arrive at `now`. Returns the VARNO requests they complete once the burst
    // is too long to be a MODBUS-RTU frame; before that, requests wait for the silence.
    std::vector<Request> Receive(std::span<const uint8_t> bytes, Clock::time_point now);

    // Ends the burst when the line has been silent for `silence` at `now`: returns its requests
    // (the MODBUS-RTU frame, or the VARNO frames it completed) and drops a partial frame.
    // nullopt while the burst goes on or when nothing was received.
    std::optional<std::vector<Request>> Poll(Clock::time_point now);

    // When Poll will end the current burst; nullopt when nothing is held.
    std::optional<Clock::time_point> Deadline() const;

    // Bytes held for the current burst. Never more than kMaxHeld, however long the line talks
    // without a pause.
    size_t Held() const { return m_burst.size() + m_varno.Pending(); }

    // A MODBUS-RTU frame is at most 256 bytes; a VARNO frame at most 259, so a partial one 258.
    // What is held is one or the other: a burst that may still be a MODBUS-RTU frame, or,
    // once it is longer, the partial VARNO frame at its end.
    static constexpr size_t kMaxBurst = kModbusMaxFrame;
    static constexpr size_t kMaxHeld = 258;

  private:
    void TakeVarno(std::span<const uint8_t> bytes, std::vector<Request>& out);

    Clock::duration m_silence;
    bool m_readVarno;
    ModbusTest m_takesModbus;
    std::vector<uint8_t> m_burst;  // received since the last silence, while it may be MODBUS
    bool m_overlong = false;       // the burst outgrew any MODBUS-RTU frame
    bool m_receiving = false;      // a burst has begun and no silence has ended it yet
    Clock::time_point m_lastRx{};
    VarnoReader m_varno;
};

}  // namespace vantori::sim
