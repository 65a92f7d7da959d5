// The simulated meter: its settings and measurement, and its answer to each request. Keeps
// no clock and knows no port: the caller says how much time has passed, frames the input and
// paces the output.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "protocol/MeterProfile.h"
#include "sim/Measurement.h"

namespace vantori::sim {

// Which requests the meter takes: Auto takes VARNO frames with and without an address and
// MODBUS-RTU requests; each other value only its own kind.
enum class Protocol { Auto, Rs232, Rs485, Modbus };

inline constexpr uint16_t kSimModel = 0x5601;  // the model code in information replies

// The input registers (read with 04): the measurement as register 0000 of the holding
// registers gives it, a status word, the decimal point code and the range code in force.
inline constexpr uint16_t kSimInputRegisters = 4;
inline constexpr uint16_t kSimStatusMeasuring = 0x0001;  // status bit 0: measuring
inline constexpr uint16_t kSimStatusStreaming = 0x0002;  // status bit 1: a stream runs

struct MeterState {
    uint8_t address = 1;
    uint8_t baudCode = 5;   // 5 is 9600 .. 1 is 115200; only stored, as a meter does till restart
    uint8_t rateCode = 1;   // 1..5
    uint8_t pointCode = 2;  // decimal point position 1..5
    uint8_t rangeCode = 0x00;
    int32_t displayValue = 1000;
};

class Meter {
  public:
    // `measurement` gives the readings of scan data, the stream and register 0000.
    Meter(Protocol protocol, uint8_t address, Measurement measurement = Measurement(1));

    // Answers as `profile` says the meter model does: VARNO scan data, stream frames and
    // get-information replies laid out by its fields (VarnoReplyData), and a measurement it
    // maps to a 32-bit register pair read in that format. nullopt (the start): the
    // simulator's own layout.
    void SetProfile(std::optional<MeterProfile> profile);

    // The time since the meter started, by the caller's clock; readings taken from now on
    // are the measurement at that moment. Starts at zero.
    void SetElapsed(std::chrono::milliseconds elapsed) { m_elapsed = elapsed; }

    // The reply frame (header and sum included) to one VARNO body whose sum was good; empty
    // when the request is not for this meter or not understood.
    std::vector<uint8_t> OnVarnoBody(std::span<const uint8_t> body);

    // Whether a silence-delimited chunk is a MODBUS-RTU frame this meter takes: a good CRC
    // and a protocol that includes MODBUS-RTU. Anything else is left to the VARNO reader.
    bool TakesModbusFrame(std::span<const uint8_t> frame) const;

    // The reply frame (CRC included) to a frame that TakesModbusFrame accepted; empty for
    // another address or a request of the wrong length. A write of register 0 moves the
    // meter to the new address after this reply.
    std::vector<uint8_t> OnModbusFrame(std::span<const uint8_t> frame);

    // Request data started a stream and stop data has not ended it yet.
    bool Streaming() const { return m_streaming; }

    // One measurement reply (VARNO frame), as each step of the stream sends it.
    std::vector<uint8_t> MeasurementReply();

    const MeterState& State() const { return m_state; }

    // Whether `code` is the code of an item of the range list.
    static bool IsRangeCode(unsigned code);

  private:
    int32_t NextMeasurement();
    std::vector<uint8_t> Reply(std::span<const uint8_t> data) const;
    // The reply data after the command byte `code` for a profile's reply of `kind`.
    std::vector<uint8_t> ProfileReply(uint8_t code, VarnoReplyKind kind);
    bool InMeasurementPair(uint32_t reg) const;
    // A register word the profile's 32-bit measurement pair gives in place of the meter's own
    // (`measurement` taken once per request); nullopt outside the pair or without one.
    std::optional<uint16_t> PairWord(uint32_t reg,
                                     const std::function<int32_t()>& measurement) const;

    Protocol m_protocol;
    MeterState m_state;
    Measurement m_measurement;
    std::chrono::milliseconds m_elapsed{0};
    bool m_streaming = false;
    std::optional<MeterProfile> m_profile;
    std::optional<RegisterEntry> m_measurementPair;  // the profile's 32-bit measurement
};

}  // namespace vantori::sim
