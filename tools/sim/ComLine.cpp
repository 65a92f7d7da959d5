#include "sim/ComLine.h"

#include <algorithm>

namespace vantori::sim {
namespace {

std::string ErrorText(DWORD error) {
    char text[512] = {};
    const DWORD n =
        FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                       MAKELANGID(LANG_ENGLISH, SUBLANG_DEFAULT), text, sizeof text, nullptr);
    std::string s(text, n);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == '.'))
        s.pop_back();
    return s.empty() ? "system error " + std::to_string(error) : s;
}

}  // namespace

std::unique_ptr<ComLine> ComLine::Open(const std::string& name, uint32_t baud, Parity parity,
                                       std::string& error) {
    // The device namespace reaches every COM port, COM10 and above too.
    const std::string path = name.rfind("\\\\.\\", 0) == 0 ? name : "\\\\.\\" + name;
    const HANDLE h = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                 OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        error = ErrorText(GetLastError());
        return nullptr;
    }
    std::unique_ptr<ComLine> line(new ComLine(h));
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    COMMTIMEOUTS t{};
    t.ReadIntervalTimeout = MAXDWORD;  // a read returns at once with what is queued
    if (!GetCommState(h, &dcb)) {
        error = ErrorText(GetLastError());
        return nullptr;
    }
    dcb.BaudRate = baud;
    dcb.ByteSize = 8;
    dcb.fBinary = TRUE;
    dcb.Parity = parity == Parity::Odd ? ODDPARITY : parity == Parity::Even ? EVENPARITY : NOPARITY;
    dcb.fParity = parity != Parity::None;
    dcb.StopBits = ONESTOPBIT;
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    dcb.fRtsControl = RTS_CONTROL_ENABLE;
    if (!SetCommState(h, &dcb) || !SetCommTimeouts(h, &t)) {
        error = ErrorText(GetLastError());
        return nullptr;
    }
    PurgeComm(h, PURGE_RXCLEAR | PURGE_TXCLEAR);
    timeBeginPeriod(1);  // Sleep(1) below is then one millisecond, not 15.6
    return line;
}

ComLine::~ComLine() {
    CloseHandle(m_handle);
    timeEndPeriod(1);
}

long ComLine::Queued() const {
    DWORD errors = 0;
    COMSTAT status{};
    if (!ClearCommError(m_handle, &errors, &status))
        return -1;
    return long(status.cbInQue);
}

SimLine::Wake ComLine::Wait(std::optional<Clock::duration> timeout) {
    // Short waits in 1 ms steps: the loop sees a stop signal within 50 ms.
    constexpr auto kStopCheck = std::chrono::milliseconds(50);
    const auto end =
        Clock::now() + std::clamp<Clock::duration>(timeout.value_or(kStopCheck),
                                                   Clock::duration::zero(), kStopCheck);
    for (;;) {
        const long queued = Queued();
        if (queued < 0)
            return Wake::Failed;
        if (queued > 0)
            return Wake::Readable;
        if (Clock::now() >= end)
            return Wake::Idle;
        Sleep(1);
    }
}

long ComLine::Read(uint8_t* buffer, size_t size) {
    const long queued = Queued();
    if (queued <= 0)
        return queued;
    DWORD n = 0;
    if (!ReadFile(m_handle, buffer, DWORD(std::min<size_t>(size, size_t(queued))), &n, nullptr))
        return -1;
    return long(n);
}

bool ComLine::Write(const std::vector<uint8_t>& bytes) {
    DWORD n = 0;
    return WriteFile(m_handle, bytes.data(), DWORD(bytes.size()), &n, nullptr) && n == bytes.size();
}

}  // namespace vantori::sim
