#include "cli/WinSerialPort.h"

#include "cli/PortList.h"

#include <algorithm>

namespace vantori::cli {

std::string WindowsErrorText(unsigned long error) {
    char text[512] = {};
    const DWORD n =
        FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                       MAKELANGID(LANG_ENGLISH, SUBLANG_DEFAULT), text, sizeof text, nullptr);
    std::string s(text, n);
    while (!s.empty() &&
           (s.back() == '\n' || s.back() == '\r' || s.back() == '.' || s.back() == ' '))
        s.pop_back();
    return s.empty() ? "system error " + std::to_string(error) : s;
}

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
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!GetCommState(m_handle, &dcb)) {
        error = WindowsErrorText(GetLastError());
        return false;
    }
    dcb.BaudRate = baud;
    dcb.ByteSize = 8;
    dcb.fBinary = TRUE;
    dcb.Parity = parity == Parity::Odd ? ODDPARITY : parity == Parity::Even ? EVENPARITY : NOPARITY;
    dcb.fParity = parity != Parity::None;
    dcb.StopBits = stopBits == StopBits::One ? ONESTOPBIT : TWOSTOPBITS;
    // No flow control of any kind: a meter's line has only data wires.
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    dcb.fNull = FALSE;
    dcb.fErrorChar = FALSE;
    dcb.fAbortOnError = FALSE;
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    dcb.fRtsControl = RTS_CONTROL_ENABLE;
    if (!SetCommState(m_handle, &dcb)) {
        error = WindowsErrorText(GetLastError());
        return false;
    }
    // Reads return at once with what is queued (ReadUntil waits itself); writes have no limit.
    COMMTIMEOUTS t{};
    t.ReadIntervalTimeout = MAXDWORD;
    if (!SetCommTimeouts(m_handle, &t)) {
        error = WindowsErrorText(GetLastError());
        return false;
    }
    return true;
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
