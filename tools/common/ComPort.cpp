/*
 * Turns Win32 error codes into short text and sets an open COM port to a meter's line. A refusal
 * at any step of the line setup comes back as that text.
 */
#include "common/ComPort.h"

namespace vantori::tools {

std::string WindowsErrorText(unsigned long error) {
    char text[512] = {};
    const DWORD n =
        FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                       MAKELANGID(LANG_ENGLISH, SUBLANG_DEFAULT), text, sizeof text, nullptr);
    std::string s(text, n);
    while (!s.empty() &&
           (s.back() == '\n' || s.back() == '\r' || s.back() == '.' || s.back() == ' '))
        s.pop_back();
    // FormatMessageA returns 0 when it finds no message, which leaves `s` empty: code 5 would then
    // read "system error 5".
    return s.empty() ? "system error " + std::to_string(error) : s;
}

bool SetComLine(HANDLE port, uint32_t baud, Parity parity, bool twoStopBits, std::string& error) {
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    // Starts from the driver's present settings, so the DCB fields not set below keep their
    // values.
    if (!GetCommState(port, &dcb)) {
        error = WindowsErrorText(GetLastError());
        return false;
    }
    dcb.BaudRate = baud;
    dcb.ByteSize = 8;
    dcb.fBinary = TRUE;
    dcb.Parity = parity == Parity::Odd ? ODDPARITY : parity == Parity::Even ? EVENPARITY : NOPARITY;
    dcb.fParity = parity != Parity::None;
    dcb.StopBits = twoStopBits ? TWOSTOPBITS : ONESTOPBIT;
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
    // Reads return at once with what is queued: the callers wait themselves.
    COMMTIMEOUTS t{};
    // MAXDWORD means an immediate return only together with the zero read totals left by the
    // initialiser.
    t.ReadIntervalTimeout = MAXDWORD;
    if (!SetCommState(port, &dcb) || !SetCommTimeouts(port, &t)) {
        error = WindowsErrorText(GetLastError());
        return false;
    }
    return true;
}

}  // namespace vantori::tools
