// A serial port on Windows: a COM port opened through the Win32 communications API (a DCB for
// the line, the driver's input queue watched for the waits), USB adapters and virtual pairs
// alike.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "cli/LinePort.h"

namespace vantori::cli {

class WinSerialPort : public LinePort {
  public:
    // Opens `name` (see WindowsDevicePath) with 8 data bits, `parity` and `stopBits` (one and
    // a half is taken as two) at `baud`, and drops whatever was waiting in its input. nullptr
    // with `error` set (the system's reason) when it cannot.
    static std::unique_ptr<WinSerialPort> Open(const std::string& name, uint32_t baud,
                                               Parity parity, StopBits stopBits,
                                               std::string& error);
    ~WinSerialPort() override;
    WinSerialPort(const WinSerialPort&) = delete;
    WinSerialPort& operator=(const WinSerialPort&) = delete;

    bool WriteAll(std::span<const uint8_t> bytes) override;
    void DropInput() override;
    std::vector<uint8_t> ReadUntil(Clock::time_point deadline, bool& failed) override;
    bool Setup(uint32_t baud, Parity parity, StopBits stopBits, std::string& error) override;

  private:
    explicit WinSerialPort(HANDLE handle) : m_handle(handle) {}
    HANDLE m_handle;
};

}  // namespace vantori::cli
