#include "serial/PortWatch.h"

#include <QCoreApplication>

#ifdef Q_OS_LINUX
#include <QSocketNotifier>
#include <cerrno>
#include <cstring>

#include <linux/netlink.h>
#include <sys/socket.h>
#include <unistd.h>

#include "protocol/HotplugNotice.h"
#endif

#ifdef Q_OS_WIN
#include <QAbstractNativeEventFilter>

#include <windows.h>
// dbt.h needs windows.h's types first.
#include <dbt.h>
#endif

namespace vantori {

#ifdef Q_OS_LINUX

// The kernel's uevent socket, read whenever it has a notice.
struct PortWatch::Source {
    explicit Source(PortWatch& watch) {
        m_fd =
            ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_KOBJECT_UEVENT);
        if (m_fd < 0)
            return;
        sockaddr_nl address{};
        address.nl_family = AF_NETLINK;
        address.nl_groups = 1;  // the kernel's own notices, not udev's re-sent ones
        if (::bind(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            ::close(m_fd);
            m_fd = -1;
            return;
        }
        m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, &watch, [this, &watch] {
            if (ReadNotices())
                emit watch.changed();
        });
    }
    ~Source() {
        m_notifier.reset();
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool Watching() const { return m_fd >= 0; }

    // Reads every notice waiting; true when one told of a terminal added or removed.
    bool ReadNotices() {
        bool changed = false;
        for (;;) {
            uint8_t buffer[8192];
            sockaddr_nl from{};
            socklen_t fromSize = sizeof from;
            const ssize_t n = ::recvfrom(m_fd, buffer, sizeof buffer, 0,
                                         reinterpret_cast<sockaddr*>(&from), &fromSize);
            if (n < 0) {
                // ENOBUFS: notices were lost while the window was busy; one of them may
                // have been a port's.
                if (errno == ENOBUFS)
                    changed = true;
                if (errno == EINTR || errno == ENOBUFS)
                    continue;
                break;  // EAGAIN: all read
            }
            // Only the kernel (port 0) speaks for the devices; anything else is ignored.
            if (fromSize != sizeof from || from.nl_pid != 0)
                continue;
            changed = IsTtyAddedOrRemoved({buffer, static_cast<size_t>(n)}) || changed;
        }
        return changed;
    }

    int m_fd = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

#elif defined(Q_OS_WIN)

// WM_DEVICECHANGE is sent to every top-level window: the window's own messages are watched.
struct PortWatch::Source : QAbstractNativeEventFilter {
    explicit Source(PortWatch& watch) : m_watch(watch) {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~Source() override {
        if (QCoreApplication::instance())
            QCoreApplication::instance()->removeNativeEventFilter(this);
    }
    bool Watching() const { return true; }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "windows_generic_MSG")
            return false;
        const MSG* msg = static_cast<const MSG*>(message);
        if (msg->message == WM_DEVICECHANGE &&
            (msg->wParam == DBT_DEVICEARRIVAL || msg->wParam == DBT_DEVICEREMOVECOMPLETE ||
             msg->wParam == DBT_DEVNODES_CHANGED)) {
            emit m_watch.changed();
        }
        return false;
    }

    PortWatch& m_watch;
};

#else

struct PortWatch::Source {
    explicit Source(PortWatch&) {}
    bool Watching() const { return false; }
};

#endif

PortWatch::PortWatch(QObject* parent)
    : QObject(parent), m_source(std::make_unique<Source>(*this)) {}

PortWatch::~PortWatch() = default;

bool PortWatch::Watching() const {
    return m_source->Watching();
}

}  // namespace vantori
