#include "cli/WinSerialPort.h"

#include "cli/PortList.h"
#include "common/ComPort.h"

#include <algorithm>

namespace vantori::cli {

using tools::WindowsErrorText;

std::unique_ptr<WinSerialPort> WinSerialPort::Open(const std::string& name, uint32_t baud,
                                                   Parity parity, StopBits stopBits,
                                                   std::string& error) {
    const std::string path = WindowsDevicePath(name);
    const HANDLE h = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                 OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD e = GetLastError();
        error = WindowsErrorText(e);
        // Only one program may hold a COM port: say so, the system's words are vague.
        if (e == ERROR_ACCESS_DENIED)
            error += " (another program may have the port open)";
        return nullptr;
    }
    // Sleep(1) is one millisecond only at the finest timer period (the default is 15.6 ms).
    static const bool finePeriod = timeBeginPeriod(1) == TIMERR_NOERROR;
    (void)finePeriod;
    std::unique_ptr<WinSerialPort> line(new WinSerialPort(h));
    if (!line->Setup(baud, parity, stopBits, error))
        return nullptr;
    // Bytes a meter sent before we came (a stream nobody read) are not the reply we wait for.
    line->DropInput();
    return line;
}

WinSerialPort::~WinSerialPort() {
    CloseHandle(m_handle);
}

bool WinSerialPort::Setup(uint32_t baud, Parity parity, StopBits stopBits, std::string& error) {
    return tools::SetComLine(m_handle, baud, parity, stopBits != StopBits::One, error);
}

void WinSerialPort::DropInput() {
    PurgeComm(m_handle, PURGE_RXCLEAR | PURGE_RXABORT);
}

bool WinSerialPort::WriteAll(std::span<const uint8_t> bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        DWORD n = 0;
        if (!WriteFile(m_handle, bytes.data() + done, DWORD(bytes.size() - done), &n, nullptr))
            return false;
        if (n == 0)
            return false;
        done += n;
    }
    // Until the bytes have left, as tcdrain: the reply's wait starts after the request.
    FlushFileBuffers(m_handle);
    return true;
}

std::vector<uint8_t> WinSerialPort::ReadUntil(Clock::time_point deadline, bool& failed) {
    // The driver's queue is looked at every millisecond rather than left to a read timeout:
    // the times of the chunks then follow their arrival closely (the judge reads gaps from
    // them), and the wait ends at the deadline whatever the driver makes of the timeouts.
    std::vector<uint8_t> out;
    for (;;) {
        DWORD errors = 0;
        COMSTAT status{};
        if (!ClearCommError(m_handle, &errors, &status)) {
            failed = true;
            return out;
        }
        if (status.cbInQue > 0) {
            uint8_t buf[2048];
            DWORD n = 0;
            if (!ReadFile(m_handle, buf, std::min<DWORD>(status.cbInQue, sizeof buf), &n,
                          nullptr)) {
                failed = true;
                return out;
            }
            out.assign(buf, buf + n);
            return out;
        }
        if (Clock::now() >= deadline)
            return out;
        Sleep(1);
    }
}

}  // namespace vantori::cli
