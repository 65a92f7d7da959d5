// The window's serial port: open, configure, read what has arrived, queue writes, close.
// Notifications arrive on the thread that owns the object (the window's).
#pragma once

#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QStringList>
#include <functional>

namespace vantori {

class SerialLine : public QObject {
    Q_OBJECT

  public:
    // Event bits of a notification.
    enum Event : quint32 {
        EventRxChar = 0x0001,  // bytes have arrived
        EventBreak = 0x0040,
        EventError = 0x0080,
    };

    // What Setup last asked of the port, whether or not the device accepted it.
    struct LineSettings {
        qint32 baud = 0;
        int dataBits = 0;
        int parity = 0;    // 0 none, 1 odd, 2 even
        int stopBits = 0;  // 0 one, 1 one and a half, 2 two
        bool operator==(const LineSettings&) const = default;
    };

    explicit SerialLine(QObject* parent = nullptr);
    ~SerialLine() override;

    // Opens `device` (a name from AvailablePorts, or a path such as /dev/pts/3) for reading
    // and writing, exclusively. Returns 0, or a non-zero error code with ErrorString() saying
    // why; the port then stays closed. Opening while a port is held fails.
    int Open(const QString& device);
    QString ErrorString() const { return m_errorString; }

    // Configures the open port. Returns 0, or non-zero when the port is closed or the device
    // refused a setting (the request is still recorded in RequestedSettings).
    int Setup(qint32 baud, int dataBits, int parity, int stopBits);
    LineSettings RequestedSettings() const { return m_requested; }

    // Copies up to `maxBytes` bytes that have already arrived; never waits. 0 when none or
    // when the port is closed.
    qint64 Read(char* buffer, qint64 maxBytes);

    // Queues the bytes for writing and returns at once: the count the port accepted, or -1
    // when the port is closed or refused them.
    qint64 Write(const char* data, qint64 length);
    // Bytes queued but not yet handed to the device.
    qint64 PendingWriteBytes() const;

    // Closes the port; harmless when it is closed.
    void Close();
    bool IsOpen() const;
    QString Device() const { return m_device; }

    // Port names the system lists, sorted.
    static QStringList AvailablePorts();
    // Replaces the system's list for the whole process (tests choose what "the system" lists);
    // an empty function restores the system's.
    static void SetPortLister(std::function<QStringList()> lister);

  signals:
    // Something happened on the open port: `events` holds Event bits.
    void Notify(quint32 events, quint32 lineErrors);
    // The port went away while open (device unplugged, peer closed, I/O error that ends it).
    // It is already closed when this is emitted, once per loss.
    void PortLost(const QString& reason);

  private:
    void OnErrorOccurred(QSerialPort::SerialPortError error);

    QSerialPort* m_port;
    QString m_device;
    QString m_errorString;
    LineSettings m_requested;
};

}  // namespace vantori
