// Tells when the system's list of serial ports may have changed, so a window re-reads the list
// then instead of on every tick: on Linux from the kernel's device notices (a netlink uevent
// socket; only a terminal device added or removed counts), on Windows from the device-change
// message. Notifications arrive on the thread that owns the object.
#pragma once

#include <QObject>
#include <memory>

namespace vantori {

class PortWatch : public QObject {
    Q_OBJECT
  public:
    explicit PortWatch(QObject* parent = nullptr);
    ~PortWatch() override;

    // Whether notices are heard here. False where the system gives none to this process (a
    // container without the notice socket, another system): the list must then be read anew
    // whenever it is wanted.
    bool Watching() const;

  signals:
    // A serial port may have come or gone.
    void changed();

  private:
    struct Source;
    std::unique_ptr<Source> m_source;
};

}  // namespace vantori
