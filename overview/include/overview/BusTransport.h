// The line an overview bus talks over: a port of its own, or a lease of the main window's
// port. The bus drives the monitor's engine over this and never asks which it is.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>
#include <span>

#include "protocol/BusPlan.h"
#include "protocol/ModbusTcp.h"

namespace vantori {
class SerialLine;
}
namespace session {
class Lease;
}

namespace overview {

class BusTransport : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;
    // Opens the line at the bus's mode and line settings; opened or failed follows, perhaps
    // before this returns.
    virtual void Open(const vantori::BusSetup& bus) = 0;
    // Writes a whole request; false when the line did not take it.
    virtual bool Write(std::span<const uint8_t> bytes) = 0;
    // Lets the line go; a port of its own is closed.
    virtual void Close() = 0;
    // The line is the main window's: a request under way is awaited before it is let go, so
    // that its reply is not taken for the answer to the window's next request.
    virtual bool Shared() const = 0;

  signals:
    void opened();
    void failed(const QString& why);  // could not be opened or set up
    void lost(const QString& why);    // went away while open
    void received(const QByteArray& bytes);
    // A reply a Modbus TCP connection refused (another transaction id, a header it cannot
    // frame), after the bytes that came before it.
    void refused(const vantori::MbapHeard& heard);
};

// A port the bus opens and closes itself.
class OwnPortTransport : public BusTransport {
    Q_OBJECT
  public:
    explicit OwnPortTransport(QString port, QObject* parent = nullptr);
    ~OwnPortTransport() override;
    void Open(const vantori::BusSetup& bus) override;
    bool Write(std::span<const uint8_t> bytes) override;
    void Close() override;
    bool Shared() const override { return false; }

  private:
    QString m_port;
    vantori::SerialLine* m_line = nullptr;
};

// A lease of the main window's port: its bytes come by Feed, its end by Closed (the lease's
// terms call them); Close gives the port back.
class MainPortTransport : public BusTransport {
    Q_OBJECT
  public:
    explicit MainPortTransport(QObject* parent = nullptr);
    ~MainPortTransport() override;
    // The lease this transport talks over, from now on its own.
    void Hold(std::unique_ptr<session::Lease> lease);
    void Open(const vantori::BusSetup& bus) override;
    bool Write(std::span<const uint8_t> bytes) override;
    void Close() override;
    bool Shared() const override { return true; }
    // Bytes the main port read.
    void Feed(std::span<const uint8_t> bytes);
    // The session ended the lease: the port closed, was lost, or a discovery took it.
    void Closed(const QString& why);

  private:
    std::unique_ptr<session::Lease> m_lease;
    bool m_open = false;
};

}  // namespace overview
