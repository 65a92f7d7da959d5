// The simulator's line on a Windows COM port (one end of a virtual null-modem pair, or a real
// port wired to the client): the driver's input queue is watched, no read ever blocks.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "protocol/LineSettings.h"
#include "sim/SimLine.h"

namespace vantori::sim {

class ComLine : public SimLine {
  public:
    // Opens `name` ("COM3", "\\.\COM12") at `baud` with 8 data bits, `parity` and one stop bit.
    // nullptr with `error` set (the system's reason) when it cannot.
    static std::unique_ptr<ComLine> Open(const std::string& name, uint32_t baud, Parity parity,
                                         std::string& error);
    ~ComLine() override;
    ComLine(const ComLine&) = delete;
    ComLine& operator=(const ComLine&) = delete;

    Wake Wait(std::optional<Clock::duration> timeout) override;
    long Read(uint8_t* buffer, size_t size) override;
    bool Write(const std::vector<uint8_t>& bytes) override;
    // A COM port does not tell the speed its peer uses.
    std::optional<uint32_t> ClientBaud() const override { return std::nullopt; }

  private:
    explicit ComLine(HANDLE handle) : m_handle(handle) {}
    // Bytes waiting in the driver's queue; -1 when the port failed.
    long Queued() const;

    HANDLE m_handle;
};

}  // namespace vantori::sim
