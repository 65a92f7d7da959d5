/*
 * Carries the simulator's line over a Windows COM port. Open configures the port and empties its
 * queues; after that Wait polls the driver's input count, Read takes what is queued, and Write
 * hands over a whole frame. A negative count from Queued marks a failed port and reaches the
 * caller as Wake::Failed or as -1.
 */
#include "sim/ComLine.h"

#include <algorithm>

#include "common/ComPort.h"

namespace vantori::sim {
using tools::WindowsErrorText;

std::unique_ptr<ComLine> ComLine::Open(const std::string& name, uint32_t baud, Parity parity,
                                       std::string& error) {
    // The device namespace reaches every COM port, COM10 and above too.
    const std::string path = name.rfind("\\\\.\\", 0) == 0 ? name : "\\\\.\\" + name;
    // Share mode 0 takes the port exclusively: opening fails while another program holds it.
    const HANDLE h = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                 OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        error = WindowsErrorText(GetLastError());
        return nullptr;
    }
    std::unique_ptr<ComLine> line(new ComLine(h));
    if (!tools::SetComLine(h, baud, parity, false, error))
        return nullptr;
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
    // No timeout or one of 200 ms gives 50 ms, and a negative one gives zero. Idle can therefore
    // come before the caller's own timeout is over.
    const auto end =
        Clock::now() + std::clamp<Clock::duration>(timeout.value_or(kStopCheck),
                                                   Clock::duration::zero(), kStopCheck);
    for (;;) {
        // The queue is checked before the clock, so even a zero timeout finds bytes already
        // waiting.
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
    // Asks for no more than is queued: 10 bytes waiting and a 4-byte buffer read 4, and the rest
    // stays for the next call.
    if (!ReadFile(m_handle, buffer, DWORD(std::min<size_t>(size, size_t(queued))), &n, nullptr))
        return -1;
    return long(n);
}

bool ComLine::Write(const std::vector<uint8_t>& bytes) {
    DWORD n = 0;
    // A write that moves fewer bytes than given counts as a failure.
    return WriteFile(m_handle, bytes.data(), DWORD(bytes.size()), &n, nullptr) && n == bytes.size();
}

}  // namespace vantori::sim
