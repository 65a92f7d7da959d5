// A serial device server reached over TCP from the cli: raw bytes (tcp://), or Telnet with the
// COM port control option (rfc2217://), which sends the line settings at open and waits for
// the server to acknowledge them; or a Modbus TCP server (modbus-tcp://): each MODBUS-RTU frame
// written goes as its ADU and each reply comes back as the RTU frame it stands for, refused
// replies aside (TakeRefused). Connects only to the host and port given; never listens.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "cli/LinePort.h"
#include "common/Socket.h"
#include "protocol/ComPortControl.h"
#include "protocol/ModbusTcp.h"
#include "protocol/NetPortName.h"

namespace vantori::cli {

class SocketPort : public LinePort {
  public:
    // Connects to `name` within `timeout` (the lookup itself is the resolver's business) and,
    // for Telnet, negotiates and sets the line within the same time. nullptr with `error`
    // (the reason: connection refused, timed out, unknown host, ...) when it cannot.
    static std::unique_ptr<SocketPort> Open(const NetPortName& name, uint32_t baud, Parity parity,
                                            StopBits stopBits, std::chrono::milliseconds timeout,
                                            std::string& error);
    ~SocketPort() override;
    SocketPort(const SocketPort&) = delete;
    SocketPort& operator=(const SocketPort&) = delete;

    bool WriteAll(std::span<const uint8_t> bytes) override;
    void DropInput() override;
    std::vector<uint8_t> ReadUntil(Clock::time_point deadline, bool& failed) override;
    // Telnet: sends the settings and waits for their acknowledgements. Raw TCP: refused, the
    // server holds the line settings. Modbus TCP: nothing to set, so it succeeds.
    bool Setup(uint32_t baud, Parity parity, StopBits stopBits, std::string& error) override;
    // Modbus TCP: a write of anything but a whole MODBUS-RTU frame is refused (false, and
    // Reason says why); after a refused header every write fails.
    std::vector<MbapHeard> TakeRefused() override;
    std::string Reason() const override;

  private:
    bool SetLine(uint32_t baud, Parity parity, StopBits stopBits, Clock::time_point deadline,
                 std::string& error);
    SocketPort(tools::SocketHandle socket, NetScheme scheme);
    // Modbus TCP: the bytes read go through the connection's MBAP reader.
    void Hear(std::span<const uint8_t> bytes, std::vector<uint8_t>& data);
    // Reads once (waiting until `deadline`) and passes the bytes through the Telnet layer;
    // false on a hang-up or error.
    bool ReadSome(Clock::time_point deadline, std::vector<uint8_t>& data);
    bool SendRaw(std::span<const uint8_t> bytes);

    tools::SocketHandle m_socket;
    std::unique_ptr<telnet::ComPortClient> m_telnet;  // null but for Telnet
    std::unique_ptr<ModbusTcpClient> m_mbap;          // null but for Modbus TCP
    std::vector<MbapHeard> m_refused;
    std::string m_reason;
};

}  // namespace vantori::cli
