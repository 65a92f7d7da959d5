// The window's serial port: open, configure, read what has arrived, queue writes, close.
// Notifications arrive on the thread that owns the object (the window's). A local device, or
// a serial device server reached by a name tcp://HOST:PORT or rfc2217://HOST:PORT.
#pragma once

#include <QList>
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <vector>

#include "protocol/LineSettings.h"
#include "protocol/ModbusTcp.h"

namespace vantori {

class NetLine;

class SerialLine : public QObject {
    Q_OBJECT

  public:
    // Event bits of a notification.
    enum Event : quint32 {
        EventRxChar = 0x0001,  // bytes have arrived
    };

    // What Setup last asked of the port, whether or not the device accepted it.
    struct LineSettings {
        qint32 baud = 0;
        int dataBits = 0;
        Parity parity = Parity::None;
        StopBits stopBits = StopBits::One;
        bool operator==(const LineSettings&) const = default;
    };

    // Why an open port went away, for a front end to word in its own language; `detail` holds
    // the system's own words (the errno text of the failed call, the network line's English
    // reason), empty when there are none.
    struct Loss {
        enum class Cause {
            HungUp,            // the device ended (adapter pulled, the far end of a pty closed)
            DeviceFailed,      // a read or a write failed
            ServerClosed,      // a network port's server closed the connection
            ConnectionFailed,  // a network port's connection failed otherwise
        };
        Cause cause = Cause::DeviceFailed;
        QString detail;
    };

    // The outcome of Open: success, the reason the port stays closed, or (network names)
    // an attempt under way that OpenFinished will end.
    class OpenResult {
      public:
        static OpenResult Success() { return OpenResult(QString(), false); }
        static OpenResult Failure(const QString& reason) { return OpenResult(reason, false); }
        static OpenResult Pending() { return OpenResult(QString(), true); }
        // The system refused the device for want of access rights (EACCES).
        static OpenResult Denied(const QString& reason) {
            OpenResult result(reason, false);
            result.m_denied = true;
            return result;
        }
        bool Ok() const { return m_error.isNull() && !m_pending; }
        bool IsPending() const { return m_pending; }
        explicit operator bool() const { return Ok(); }
        // The system's reason (never empty for a failure); null on success or while pending.
        const QString& Error() const { return m_error; }
        // A failure because the user may not open the device (not because it is busy or gone).
        bool PermissionDenied() const { return m_denied; }

      private:
        OpenResult(const QString& error, bool pending) : m_error(error), m_pending(pending) {}
        QString m_error;
        bool m_pending;
        bool m_denied = false;
    };

    // What is behind the open port.
    enum class Kind {
        Device,         // a local serial device
        RawTcp,         // tcp://: bytes as they are; the line settings are the server's
        ComPortTelnet,  // rfc2217://: Setup's settings are sent to the server
        ModbusTcp,      // modbus-tcp://: MODBUS-RTU frames go as MBAP ADUs; no line settings
    };

    // How long a network open may take (lookup, connect, negotiation), and how long the
    // server may take to acknowledge line settings.
    static constexpr std::chrono::milliseconds kDefaultConnectTimeout{5000};

    explicit SerialLine(QObject* parent = nullptr);
    ~SerialLine() override;

    // Opens `device` (a name from AvailablePorts, or a path such as /dev/pts/3) for reading
    // and writing, exclusively. On failure the port stays closed; opening while a port is held
    // fails. A network name is checked at once (a bad one fails); then the lookup and the
    // connection run on without blocking, Pending is returned and OpenFinished follows.
    OpenResult Open(const QString& device);
    // True while a network open is under way.
    bool IsOpening() const;
    void SetConnectTimeout(std::chrono::milliseconds timeout) { m_connectTimeout = timeout; }
    std::chrono::milliseconds ConnectTimeout() const { return m_connectTimeout; }
    // What the open (or opening) port is; Device when none.
    Kind PortKind() const;
    // Why the last Setup or Write failed.
    QString ErrorString() const { return m_errorString; }

    // Configures the open port. False when the port is closed or the device refused a setting
    // (ErrorString says which; the request is still recorded in RequestedSettings).
    bool Setup(qint32 baud, int dataBits, Parity parity, StopBits stopBits);
    LineSettings RequestedSettings() const { return m_requested; }

    // Copies up to `maxBytes` bytes that have already arrived; never waits. 0 when none or
    // when the port is closed.
    qint64 Read(char* buffer, qint64 maxBytes);

    // Wakes the reader (Notify) only once `bytes` bytes wait to be read, where the device
    // can (a local device on POSIX: the line discipline's minimum); elsewhere, and for 1 or
    // less, at every arrival. A reader that asks for more than comes must ask for 1 again to
    // hear of the rest. Reset to 1 when the port opens.
    void SetReadThreshold(int bytes);
    int ReadThreshold() const { return m_readThreshold; }

    // Queues the bytes for writing and returns at once: the count the port accepted, or -1
    // when the port is closed or refused them. A Modbus TCP port takes whole MODBUS-RTU
    // frames only (sent as their ADUs); Read gives each reply back as its RTU frame.
    qint64 Write(const char* data, qint64 length);
    // A Modbus TCP port: the replies it refused (another transaction id, a header it cannot
    // frame) since the last call, for the judge (TellTracker); empty for every other port.
    std::vector<MbapHeard> TakeRefused();
    // Bytes queued but not yet handed to the device.
    qint64 PendingWriteBytes() const;

    // Closes the port, or gives up an open under way (no OpenFinished follows); harmless when
    // it is closed.
    void Close();
    bool IsOpen() const;
    QString Device() const { return m_device; }
    // The last loss PortLost told of; set before it is emitted.
    const Loss& LastLoss() const { return m_lastLoss; }

    // A port the system lists and what its device says of itself (each empty when unknown).
    struct PortInfo {
        QString name;
        QString description;
        QString manufacturer;
        QString serialNumber;
        bool operator==(const PortInfo&) const = default;
    };
    // Ports the system lists, sorted by name, one per name. Each call reads the system's
    // device tree (sysfs on Linux): call it when the list is wanted, not on a data path. Safe
    // to call from any thread.
    static QList<PortInfo> AvailablePortInfos();
    // The names of AvailablePortInfos.
    static QStringList AvailablePorts();
    // Replaces the system's list for the whole process (tests choose what "the system" lists);
    // an empty function restores the system's. The first gives names only.
    static void SetPortLister(std::function<QStringList()> lister);
    static void SetPortInfoLister(std::function<QList<PortInfo>()> lister);
    // True while AvailablePortInfos reads the system's list (no lister set).
    static bool SystemListed();

  signals:
    // Something happened on the open port: `events` holds Event bits.
    void Notify(quint32 events, quint32 lineErrors);
    // The port went away while open (device unplugged, peer closed, I/O error that ends it).
    // It is already closed when this is emitted, once per loss. `device` is the name it was
    // opened with; `systemReason` what the read or write that failed found (a device that hung
    // up, the system's error of that call, the server that closed the connection), in English;
    // LastLoss() gives its cause for a window to word.
    void PortLost(const QString& device, const QString& systemReason);
    // A Pending open ended: Ok, or a Failure whose Error names the server's address and
    // what went wrong (refused, timed out, unknown host, ...); the port is then closed.
    // `device` is the name Open was given.
    void OpenFinished(const QString& device, const vantori::SerialLine::OpenResult& result);

  private:
    void OnErrorOccurred(QSerialPort::SerialPortError error);
    Loss ReadFailure() const;
    OpenResult OpenNetwork(const QString& name);
    void DropNetLine();

    QSerialPort* m_port;
    NetLine* m_net = nullptr;  // set while a network port is open or opening
    std::chrono::milliseconds m_connectTimeout = kDefaultConnectTimeout;
    QString m_device;
    QString m_errorString;
    Loss m_lastLoss;
    LineSettings m_requested;
    int m_readThreshold = 1;
};

}  // namespace vantori
