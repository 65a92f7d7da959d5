#include "NetLine.h"

#include <algorithm>
#include <span>
#include <utility>
#include <vector>

namespace vantori {
namespace {

// Telnet data decoded ahead of Read; past this the rest waits in the socket.
constexpr qsizetype kDecodedHold = 256 * 1024;
// What the socket reads ahead of us. Unbounded, it takes all the system has (tens of MiB on
// loopback) on every wakeup while the window is busy; bounded, the rest waits in the system
// and the server, held back by TCP, and no byte is lost. A window that wakes every 5 ms still
// reads over 60 MB/s through it, far beyond any serial line behind a server.
constexpr qint64 kSocketHold = 1024 * 1024;
constexpr qint64 kDecodeChunk = 16 * 1024;
// Replies a Modbus TCP connection refused, taken in one turn of the event loop; a server that
// floods the line with them waits in the socket for the next turn, as a raw flood does.
constexpr size_t kRefusedPerTurn = 64;

}  // namespace

NetLine::NetLine(const NetPortName& name, std::chrono::milliseconds timeout, QObject* parent)
    : QObject(parent), m_name(name), m_timeout(timeout) {
    if (name.scheme == NetScheme::ComPortTelnet)
        m_telnet = std::make_unique<telnet::ComPortClient>();
    else if (name.scheme == NetScheme::ModbusTcp)
        m_mbap = std::make_unique<ModbusTcpClient>();
    m_openTimer.setSingleShot(true);
    m_ackTimer.setSingleShot(true);
    // A coarse timer may fire up to 5 % early: a timeout must not end an attempt before it.
    m_openTimer.setTimerType(Qt::PreciseTimer);
    m_ackTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_openTimer, &QTimer::timeout, this, &NetLine::OnTimeout);
    connect(&m_ackTimer, &QTimer::timeout, this, [this] {
        if (m_telnet && m_telnet->AwaitingAcks()) {
            Lose(tr("服务器在 %2 秒内没有确认 %1")
                     .arg(QString::fromStdString(m_telnet->FirstUnanswered()))
                     .arg(m_timeout.count() / 1000.0));
        }
    });
    connect(&m_socket, &QTcpSocket::connected, this, &NetLine::OnConnected);
    connect(&m_socket, &QTcpSocket::readyRead, this, &NetLine::OnReadyRead);
    connect(&m_socket, &QTcpSocket::errorOccurred, this, &NetLine::OnSocketError);
    connect(&m_socket, &QTcpSocket::disconnected, this, &NetLine::OnDisconnected);
    // Meters send small frames: each should leave at once, not wait for the next.
    m_socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    m_socket.setReadBufferSize(kSocketHold);
    m_openTimer.start(m_timeout);
    m_socket.connectToHost(QString::fromStdString(name.host), name.port);
}

NetLine::~NetLine() {
    Abort();
}

void NetLine::Abort() {
    m_ended = true;
    m_open = false;
    m_openTimer.stop();
    m_ackTimer.stop();
    m_socket.abort();
}

QString NetLine::Where() const {
    const QString host = QString::fromStdString(m_name.host);
    return (host.contains(u':') ? u'[' + host + u']' : host) + u':' + QString::number(m_name.port);
}

void NetLine::OnConnected() {
    m_socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    if (!m_telnet) {
        m_openTimer.stop();
        m_open = true;
        emit Connected();
        return;
    }
    const std::vector<uint8_t> start = m_telnet->Start();
    m_socket.write(reinterpret_cast<const char*>(start.data()), qint64(start.size()));
    // The open timer keeps running: the server must also agree to the option in time.
}

void NetLine::OnReadyRead() {
    if (m_ended)
        return;
    if (m_mbap) {
        ReadModbusTcp();
        return;
    }
    if (!m_telnet) {
        if (m_open)
            emit DataArrived();
        return;
    }
    const qsizetype before = m_rx.size();
    std::vector<uint8_t> data, reply;
    char buffer[kDecodeChunk];
    while (m_rx.size() < kDecodedHold && m_socket.bytesAvailable() > 0) {
        const qint64 n = m_socket.read(buffer, sizeof buffer);
        if (n <= 0)
            break;
        data.clear();
        m_telnet->Receive(std::span(reinterpret_cast<const uint8_t*>(buffer), size_t(n)), data,
                          reply);
        m_rx.append(reinterpret_cast<const char*>(data.data()), qsizetype(data.size()));
    }
    if (!reply.empty())
        m_socket.write(reinterpret_cast<const char*>(reply.data()), qint64(reply.size()));
    if (!m_open) {
        switch (m_telnet->GetState()) {
            case telnet::ComPortClient::State::Refused:
                Fail(tr("%1 的服务器拒绝 COM 端口控制选项").arg(Where()));
                return;
            case telnet::ComPortClient::State::Ready:
                m_openTimer.stop();
                m_open = true;
                emit Connected();
                if (m_ended)
                    return;  // closed by whoever heard of the open
                break;
            case telnet::ComPortClient::State::Negotiating:
                return;
        }
    }
    if (!m_telnet->SettingsError().empty()) {
        Lose(QString::fromStdString(m_telnet->SettingsError()));
        return;
    }
    if (m_telnet->GetState() == telnet::ComPortClient::State::Refused) {
        Lose(tr("服务器撤回了 COM 端口控制选项"));
        return;
    }
    if (!m_telnet->AwaitingAcks())
        m_ackTimer.stop();
    if (m_rx.size() > before)
        emit DataArrived();
}

void NetLine::ReadModbusTcp() {
    if (!m_open)
        return;
    const qsizetype before = m_rx.size();
    size_t refused = 0;
    std::vector<MbapHeard> heard;
    char buffer[kMbapMaxAdu];
    // A few ADUs at a time: what is not taken this turn stays in the socket.
    while (m_rx.size() < kDecodedHold && refused < kRefusedPerTurn &&
           m_socket.bytesAvailable() > 0 && !m_mbap->Broken()) {
        const qint64 n = m_socket.read(buffer, sizeof buffer);
        if (n <= 0)
            break;
        heard.clear();
        m_mbap->Feed(std::span(reinterpret_cast<const uint8_t*>(buffer), size_t(n)), heard);
        for (MbapHeard& h : heard) {
            if (h.fault == Verdict::Valid) {
                m_rx.append(reinterpret_cast<const char*>(h.rtu.data()), qsizetype(h.rtu.size()));
                continue;
            }
            ++refused;
            // Kept for whoever judges them; a holder that never asks loses the later ones.
            if (m_refused.size() < kRefusedPerTurn)
                m_refused.push_back(std::move(h));
        }
    }
    if (m_rx.size() > before || refused > 0)
        emit DataArrived();
    // Judged first, then ended: nothing after a header that cannot be framed starts a reply.
    if (!m_ended && m_mbap->Broken()) {
        Lose(tr("%2 的连接已失去帧边界（%1）")
                 .arg(QString::fromStdString(m_mbap->BrokenReason()), Where()));
        return;
    }
    // A flood of refused replies: the rest on the next turn, the window served between.
    if (!m_ended && refused >= kRefusedPerTurn && m_socket.bytesAvailable() > 0)
        QMetaObject::invokeMethod(this, &NetLine::OnReadyRead, Qt::QueuedConnection);
}

std::vector<MbapHeard> NetLine::TakeRefused() {
    return std::exchange(m_refused, {});
}

void NetLine::OnSocketError(QAbstractSocket::SocketError error) {
    if (m_ended)
        return;
    QString reason;
    switch (error) {
        case QAbstractSocket::HostNotFoundError:
            reason = tr("未知主机 %1").arg(QString::fromStdString(m_name.host));
            break;
        case QAbstractSocket::ConnectionRefusedError:
            reason = tr("%1 拒绝连接").arg(Where());
            break;
        case QAbstractSocket::RemoteHostClosedError:
            reason = tr("%1 的服务器关闭了连接").arg(Where());
            break;
        default:
            reason = tr("%1（%2）").arg(m_socket.errorString(), Where());
            break;
    }
    if (m_open)
        Lose(reason, error == QAbstractSocket::RemoteHostClosedError);
    else
        Fail(reason);
}

void NetLine::OnDisconnected() {
    if (m_ended)
        return;
    const QString reason = tr("%1 的服务器关闭了连接").arg(Where());
    if (m_open)
        Lose(reason, true);
    else
        Fail(reason);
}

void NetLine::OnTimeout() {
    if (m_ended || m_open)
        return;
    const QString seconds = QString::number(m_timeout.count() / 1000.0);
    if (m_socket.state() == QAbstractSocket::ConnectedState)
        Fail(tr("%1 在 %2 秒内没有回应 Telnet 协商").arg(Where(), seconds));
    else
        Fail(tr("连接 %2 超时（%1 秒）").arg(seconds, Where()));
}

void NetLine::Fail(const QString& reason) {
    m_ended = true;
    m_openTimer.stop();
    m_ackTimer.stop();
    m_socket.abort();
    emit Failed(reason);
}

void NetLine::Lose(const QString& reason, bool serverClosed) {
    m_ended = true;
    m_open = false;
    m_openTimer.stop();
    m_ackTimer.stop();
    m_socket.abort();
    emit Lost(reason, serverClosed);
}

void NetLine::Setup(uint32_t baud, uint8_t dataBits, Parity parity, StopBits stopBits) {
    if (!m_telnet || !m_open)
        return;
    const std::vector<uint8_t> request =
        m_telnet->RequestSettings(baud, dataBits, parity, stopBits);
    m_socket.write(reinterpret_cast<const char*>(request.data()), qint64(request.size()));
    m_ackTimer.start(m_timeout);
}

qint64 NetLine::Read(char* buffer, qint64 maxBytes) {
    if (!m_open || maxBytes <= 0)
        return 0;
    if (!m_telnet && !m_mbap)
        return std::max<qint64>(0, m_socket.read(buffer, maxBytes));
    const qint64 n = std::min<qint64>(maxBytes, m_rx.size());
    std::copy_n(m_rx.constData(), n, buffer);
    m_rx.remove(0, n);
    // What waited in the socket while the decoded data was full comes next.
    if (m_rx.isEmpty() && m_socket.bytesAvailable() > 0)
        QMetaObject::invokeMethod(this, &NetLine::OnReadyRead, Qt::QueuedConnection);
    return n;
}

qint64 NetLine::Write(const char* data, qint64 length) {
    m_writeError.clear();
    if (!m_open || length < 0)
        return -1;
    if (m_mbap) {
        const auto adu = m_mbap->Wrap(
            std::span(reinterpret_cast<const uint8_t*>(data), static_cast<size_t>(length)));
        if (!adu && !m_mbap->Broken()) {
            m_writeError = tr("Modbus TCP 端口只接受完整的 MODBUS-RTU 帧（CRC 正确）");
            return -1;
        }
        if (!adu) {
            // A reply cut short before this request: the connection can frame nothing more.
            // It ends once the caller is back from this write, as a lost line does.
            m_writeError =
                tr("连接已失去帧边界（%1）").arg(QString::fromStdString(m_mbap->BrokenReason()));
            QMetaObject::invokeMethod(
                this,
                [this, why = m_writeError] {
                    if (!m_ended)
                        Lose(tr("%1（%2）").arg(why, Where()));
                },
                Qt::QueuedConnection);
            return -1;
        }
        if (m_socket.write(reinterpret_cast<const char*>(adu->data()), qint64(adu->size())) < 0)
            return -1;
        return length;
    }
    if (!m_telnet)
        return m_socket.write(data, length);
    const std::vector<uint8_t> escaped = telnet::EscapeIac(
        std::span(reinterpret_cast<const uint8_t*>(data), static_cast<size_t>(length)));
    if (m_socket.write(reinterpret_cast<const char*>(escaped.data()), qint64(escaped.size())) < 0)
        return -1;
    return length;
}

qint64 NetLine::PendingWriteBytes() const {
    return m_open ? m_socket.bytesToWrite() : 0;
}

}  // namespace vantori
