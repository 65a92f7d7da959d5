// The line the cli's commands talk over: a local serial device, a serial device server
// reached as tcp://HOST:PORT or rfc2217://HOST:PORT, or a Modbus TCP server reached as
// modbus-tcp://HOST[:PORT]. The commands write and read MODBUS-RTU frames on all of them.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "protocol/LineSettings.h"
#include "protocol/ModbusTcp.h"

namespace vantori::cli {

class LinePort {
  public:
    using Clock = std::chrono::steady_clock;
    virtual ~LinePort() = default;

    // Writes every byte and waits until they have left; false on a write error.
    virtual bool WriteAll(std::span<const uint8_t> bytes) = 0;
    // Drops whatever arrived and was not read yet.
    virtual void DropInput() = 0;
    // Waits until bytes arrive or `deadline` passes and returns what could be read (empty at
    // the deadline). `failed` is set when the line reported an error or a hang-up.
    virtual std::vector<uint8_t> ReadUntil(Clock::time_point deadline, bool& failed) = 0;
    // Sets the line to 8 data bits, `parity` and `stopBits` at `baud`; false with `error` set
    // (the reason) when the line refuses, and the line may then be in either setting.
    virtual bool Setup(uint32_t baud, Parity parity, StopBits stopBits, std::string& error) = 0;

    // Modbus TCP: the replies the connection refused as they came (ModbusTcpClient), in order,
    // since the last call; a judge gives each to its tracker (TellTracker). Empty elsewhere.
    virtual std::vector<MbapHeard> TakeRefused() { return {}; }
    // Why no reply came although part of one was held (half an MBAP header, ...), or why the
    // line failed when it can say more than that it did; empty when there is nothing to add.
    virtual std::string Reason() const { return {}; }
};

// `what` (why the line was lost) with the line's own reason appended when it has one.
std::string LostText(const LinePort& line, const char* what);

// How long a network name may take to connect, negotiate and acknowledge line settings.
inline constexpr std::chrono::milliseconds kNetOpenTimeout{5000};

// Opens `name` (a device path or a network name) with 8 data bits, `parity`, `stopBits` at
// `baud`. nullptr with `error` set (the system's or the server's reason) when it cannot.
std::unique_ptr<LinePort> OpenLinePort(const std::string& name, uint32_t baud, Parity parity,
                                       StopBits stopBits, std::string& error);

}  // namespace vantori::cli
