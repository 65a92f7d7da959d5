// A port behind a serial device server, reached over TCP: raw bytes, or Telnet with the COM
// port control option; or a Modbus TCP server, to which each MODBUS-RTU frame written goes as
// its ADU and from which each reply is read as the RTU frame it stands for (refused replies
// aside, TakeRefused). SerialLine puts it behind its own operations; nothing else sees it.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QTcpSocket>
#include <QTimer>

#include <chrono>
#include <memory>
#include <vector>

#include "protocol/ComPortControl.h"
#include "protocol/ModbusTcp.h"
#include "protocol/NetPortName.h"

namespace vantori {

class NetLine : public QObject {
    Q_OBJECT

  public:
    // Starts the name lookup and the connection to `name` and returns at once. Connected or
    // Failed follows, Failed at the latest after `timeout`.
    NetLine(const NetPortName& name, std::chrono::milliseconds timeout, QObject* parent);
    ~NetLine() override;

    bool IsOpen() const { return m_open; }
    NetScheme Scheme() const { return m_name.scheme; }
    // Drops the connection at once, without a signal.
    void Abort();
    // Raw: succeeds at once (the server keeps its own line settings). Telnet: sends the four
    // requests; a missing or disagreeing answer within the timeout ends the line as Lost.
    void Setup(uint32_t baud, uint8_t dataBits, Parity parity, StopBits stopBits);
    qint64 Read(char* buffer, qint64 maxBytes);
    // Modbus TCP: anything but a whole MODBUS-RTU frame is refused (-1, ErrorString says why).
    qint64 Write(const char* data, qint64 length);
    // Modbus TCP: the replies refused as they came, in order, since the last call.
    std::vector<MbapHeard> TakeRefused();
    qint64 PendingWriteBytes() const;
    QString ErrorString() const {
        return m_writeError.isEmpty() ? m_socket.errorString() : m_writeError;
    }

  signals:
    void Connected();
    void Failed(const QString& reason);  // the open did not succeed; the line is closed
    // An open line ended; it is closed. `serverClosed`: the server ended it, not a fault.
    void Lost(const QString& reason, bool serverClosed);
    void DataArrived();

  private:
    void OnConnected();
    void OnReadyRead();
    void OnSocketError(QAbstractSocket::SocketError error);
    void OnDisconnected();
    void OnTimeout();
    void Fail(const QString& reason);
    void Lose(const QString& reason, bool serverClosed = false);
    QString Where() const;

    NetPortName m_name;
    std::chrono::milliseconds m_timeout;
    QTcpSocket m_socket;
    QTimer m_openTimer;
    QTimer m_ackTimer;
    void ReadModbusTcp();

    std::unique_ptr<telnet::ComPortClient> m_telnet;  // null but for Telnet
    std::unique_ptr<ModbusTcpClient> m_mbap;          // null but for Modbus TCP
    std::vector<MbapHeard> m_refused;
    QString m_writeError;
    QByteArray m_rx;  // Telnet data or RTU replies taken out of the stream, waiting for Read
    bool m_open = false;
    bool m_ended = false;
};

}  // namespace vantori
