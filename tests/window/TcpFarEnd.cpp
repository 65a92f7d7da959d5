/*
 * Plays the meter's end of the line over a local TCP connection. Write() and Read() both fetch the
 * window's connection through Peer(), so it may arrive before or during either call. They wait in
 * short slices up to a deadline and run the caller's pump in between, so that the window can make
 * progress meanwhile.
 */
#include "TcpFarEnd.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <algorithm>
#include <stdexcept>

namespace window_tests {

TcpFarEnd::TcpFarEnd() {
    // Port 0 lets the system pick a free port, so its number is known only after listen().
    if (!m_server.listen(QHostAddress::LocalHost, 0))
        throw std::runtime_error("no TCP port for the far end: " +
                                 m_server.errorString().toStdString());
    m_path = "tcp://127.0.0.1:" + std::to_string(m_server.serverPort());
}

QTcpSocket* TcpFarEnd::Peer() {
    // Once a connection is held, further ones stay pending.
    if (m_peer == nullptr && m_server.hasPendingConnections())
        m_peer = m_server.nextPendingConnection();
    return m_peer;
}

void TcpFarEnd::Write(const std::vector<uint8_t>& bytes, const std::function<void()>& pump) {
    // One deadline covers both connecting and sending: after 2 s of connecting, 1 s is left for
    // the bytes.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (Peer() == nullptr && std::chrono::steady_clock::now() < deadline) {
        if (pump)
            pump();
        m_server.waitForNewConnection(5);
    }
    if (m_peer == nullptr)
        throw std::runtime_error("the window never connected to " + m_path);
    m_peer->write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    while (m_peer->bytesToWrite() > 0 && std::chrono::steady_clock::now() < deadline) {
        m_peer->waitForBytesWritten(5);
        if (pump)
            pump();
    }
}

std::vector<uint8_t> TcpFarEnd::Read(size_t count, std::chrono::milliseconds timeout,
                                     const std::function<void()>& pump) {
    std::vector<uint8_t> out;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (out.size() < count && std::chrono::steady_clock::now() < deadline) {
        if (pump)
            pump();
        QCoreApplication::processEvents();
        QTcpSocket* peer = Peer();
        if (peer == nullptr) {
            m_server.waitForNewConnection(pump ? 5 : 50);
            continue;
        }
        // "Everything within a while" asks for more than one read may give.
        const QByteArray got =
            peer->read(static_cast<qint64>(std::min<size_t>(count - out.size(), 1 << 16)));
        if (got.isEmpty())
            peer->waitForReadyRead(pump ? 5 : 50);
        out.insert(out.end(), got.begin(), got.end());
    }
    // Holds fewer than `count` bytes when the time ran out.
    return out;
}

void TcpFarEnd::CloseMaster() {
    // Peer() also picks up a connection that no read or write has taken yet.
    if (Peer() != nullptr) {
        m_peer->abort();
        delete m_peer;
        m_peer = nullptr;
    }
    m_server.close();
}

}  // namespace window_tests
