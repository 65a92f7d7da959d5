// A preload library for peer_bench.sh: lets a serial terminal made for real serial ports keep
// a pseudo-terminal open. Two things make such a program close a pty right after opening it:
// - pseudo-terminals have no sysfs entry, so a udev lookup of /dev/pts/N finds nothing. When
//   the real lookup of a /dev/pts/ path fails, this returns the udev device of /dev/ptmx
//   instead and answers that device's file name with the path asked for;
// - a pty has no modem lines, so reading or setting them (TIOCMGET and friends) fails with
//   ENOTTY. On a pty slave this answers CTS, DSR and CD up and takes every change.
// Everything else passes through unchanged.
//
//   LD_PRELOAD=build-bench/bench/libpty_udev_shim.so gtkterm -p /dev/pts/3

#include <dlfcn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <cstdarg>

#include <cstring>
#include <mutex>
#include <string>

extern "C" {
struct _GUdevClient;
struct _GUdevDevice;
}
using Client = _GUdevClient;
using Device = _GUdevDevice;

namespace {

std::mutex lock;
Device* stand_in = nullptr;
std::string stand_in_path;

template <typename F>
F Next(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" Device* g_udev_client_query_by_device_file(Client* client, const char* path) {
    static const auto real =
        Next<Device* (*)(Client*, const char*)>("g_udev_client_query_by_device_file");
    static const auto by_name = Next<Device* (*)(Client*, const char*, const char*)>(
        "g_udev_client_query_by_subsystem_and_name");
    Device* device = real ? real(client, path) : nullptr;
    if (device || !path || std::strncmp(path, "/dev/pts/", 9) != 0 || !by_name)
        return device;
    device = by_name(client, "tty", "ptmx");
    if (device) {
        std::lock_guard<std::mutex> guard(lock);
        stand_in = device;
        stand_in_path = path;
    }
    return device;
}

extern "C" const char* g_udev_device_get_device_file(Device* device) {
    static const auto real = Next<const char* (*)(Device*)>("g_udev_device_get_device_file");
    {
        std::lock_guard<std::mutex> guard(lock);
        if (device && device == stand_in)
            return stand_in_path.c_str();
    }
    return real ? real(device) : nullptr;
}

namespace {

// Unix98 pty slaves: majors 136 to 143.
bool IsPtySlave(int fd) {
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode))
        return false;
    const unsigned major_number = major(st.st_rdev);
    return major_number >= 136 && major_number <= 143;
}

}  // namespace

extern "C" int ioctl(int fd, unsigned long request, ...) {
    static const auto real = Next<int (*)(int, unsigned long, void*)>("ioctl");
    va_list args;
    va_start(args, request);
    void* argument = va_arg(args, void*);
    va_end(args);
    const int result = real(fd, request, argument);
    if (result == 0 || errno != ENOTTY || !IsPtySlave(fd))
        return result;
    switch (request) {
        case TIOCMGET:
            if (argument)
                *static_cast<int*>(argument) = TIOCM_CTS | TIOCM_DSR | TIOCM_CAR;
            return 0;
        case TIOCMSET:
        case TIOCMBIS:
        case TIOCMBIC:
            return 0;
        default:
            errno = ENOTTY;
            return result;
    }
}
