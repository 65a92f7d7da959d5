// The line speed a program set on a pseudo-terminal, read from the other side as a meter
// would: through a descriptor of our own on the device end. Linux ptys keep the speed (not
// the parity), so this is what a test can check of the line settings on the wire's side.
#pragma once

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ostream>
#include <string>

namespace vantori::test {

// A speed read, or why it could not be read. A failed read equals no speed, so a comparison
// with an expected speed fails instead of passing on a zero.
struct PtySpeed {
    speed_t speed = 0;  // a termios code (B9600, ...); meaningful only when Ok()
    std::string error;  // "open /dev/pts/7: No such file or directory"; empty when read

    bool Ok() const { return error.empty(); }
    friend bool operator==(const PtySpeed& read, speed_t expected) {
        return read.Ok() && read.speed == expected;
    }
};

// The output speed of the line at `path` (a pty's device end).
inline PtySpeed ReadPtySpeed(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return {0, "open " + path + ": " + std::strerror(errno)};
    termios tio{};
    const bool got = ::tcgetattr(fd, &tio) == 0;
    const int why = errno;
    ::close(fd);
    if (!got)
        return {0, "tcgetattr " + path + ": " + std::strerror(why)};
    return {cfgetospeed(&tio), {}};
}

// What a failed comparison shows: the speed code as a number, as the expected side shows it,
// or the reason nothing was read. Qt Test finds toString and GoogleTest PrintTo by argument
// lookup.
inline std::string Describe(const PtySpeed& s) {
    return s.Ok() ? std::to_string(s.speed) : s.error;
}
inline char* toString(const PtySpeed& s) {
    const std::string text = Describe(s);
    char* out = new char[text.size() + 1];
    std::memcpy(out, text.c_str(), text.size() + 1);
    return out;
}
inline void PrintTo(const PtySpeed& s, std::ostream* os) {
    *os << Describe(s);
}

}  // namespace vantori::test
