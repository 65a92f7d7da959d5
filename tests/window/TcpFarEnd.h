// The far end of the window's line where there are no pseudo-terminals (Windows, Wine): a TCP
// server on 127.0.0.1 that the window reaches as its tcp:// port, with PtyPair's operations,
// so a test plays the meter the same way on either line.
#pragma once

#include <QTcpServer>
#include <QTcpSocket>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace window_tests {

class TcpFarEnd {
  public:
    TcpFarEnd();
    TcpFarEnd(const TcpFarEnd&) = delete;
    TcpFarEnd& operator=(const TcpFarEnd&) = delete;

    // The port name the window opens: tcp://127.0.0.1:PORT.
    const std::string& Path() const { return m_path; }
    // Writes every byte once the window is connected (waiting up to 3 s, `pump` running its
    // events meanwhile).
    void Write(const std::vector<uint8_t>& bytes, const std::function<void()>& pump = {});
    // Reads what the window wrote, waiting up to `timeout` for `count` bytes.
    std::vector<uint8_t> Read(size_t count, std::chrono::milliseconds timeout,
                              const std::function<void()>& pump = {});
    // Nothing to release: the window alone holds its connection.
    void ReleaseSlave() {}
    // Ends the line: the connection and the server go.
    void CloseMaster();

  private:
    // The window's connection, taken from the server once it came; null before.
    QTcpSocket* Peer();

    QTcpServer m_server;
    QTcpSocket* m_peer = nullptr;
    std::string m_path;
};

}  // namespace window_tests
