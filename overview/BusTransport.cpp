/*
 * Carries a bus's bytes over a port it opens itself or over the main window's port, borrowed under
 * a lease, with the same signals for both. Open() answers with opened or failed; after that
 * Write() sends, and bytes come back as received until Close() or lost. The borrowed port does not
 * notify this code itself: its bytes and its end are handed in through Feed() and Closed(), which
 * pass on nothing unless Open() succeeded.
 */
#include "overview/BusTransport.h"

#include "serial/SerialLine.h"
#include "session/Lease.h"
#include "session/PortLossText.h"

namespace overview {

OwnPortTransport::OwnPortTransport(QString port, QObject* parent)
    : BusTransport(parent), m_port(std::move(port)) {}

OwnPortTransport::~OwnPortTransport() {
    if (m_line)
        m_line->Close();
}

void OwnPortTransport::Open(const vantori::BusSetup& bus) {
    Close();
    m_line = new vantori::SerialLine(this);
    connect(m_line, &vantori::SerialLine::Notify, this, [this] {
        char buffer[4096];
        qint64 n = 0;
        // A received handler may end the bus and so call Close(), which nulls m_line: it is tested
        // again before each read and before the refused replies are taken.
        while (m_line && (n = m_line->Read(buffer, sizeof buffer)) > 0)
            emit received(QByteArray(buffer, int(n)));
        if (m_line) {
            for (const vantori::MbapHeard& h : m_line->TakeRefused())
                emit refused(h);
        }
    });
    connect(m_line, &vantori::SerialLine::PortLost, this, [this](const QString&, const QString&) {
        emit lost(tr("端口已断开：%1").arg(session::PortLossText(m_line->LastLoss())));
    });
    connect(m_line, &vantori::SerialLine::OpenFinished, this,
            [this, bus](const QString&, const vantori::SerialLine::OpenResult& result) {
                if (!result.Ok()) {
                    emit failed(tr("打开失败：%1").arg(result.Error()));
                    return;
                }
                if (!m_line->Setup(int32_t(bus.baud), 8, bus.parity,
                                   vantori::StopBitsFor(bus.mode, bus.parity))) {
                    emit failed(tr("设置失败：%1").arg(m_line->ErrorString()));
                    return;
                }
                emit opened();
            });
    // A network port opens on without blocking; a local one is done here.
    const vantori::SerialLine::OpenResult result = m_line->Open(m_port);
    // A result known at once goes through the same handler as a pending one, so opened or failed
    // is then emitted before Open() returns.
    if (!result.IsPending())
        emit m_line->OpenFinished(m_port, result);
}

bool OwnPortTransport::Write(std::span<const uint8_t> bytes) {
    // A partly written frame counts as failed.
    return m_line && m_line->Write(reinterpret_cast<const char*>(bytes.data()),
                                   qint64(bytes.size())) == qint64(bytes.size());
}

void OwnPortTransport::Close() {
    if (!m_line)
        return;
    // Close() can run inside one of the line's own signals, so the line is cut off first and
    // deleted only when control is back in the event loop.
    m_line->disconnect(this);
    m_line->Close();
    m_line->deleteLater();
    m_line = nullptr;
}

MainPortTransport::MainPortTransport(QObject* parent) : BusTransport(parent) {}

MainPortTransport::~MainPortTransport() = default;

void MainPortTransport::Hold(std::unique_ptr<session::Lease> lease) {
    m_lease = std::move(lease);
}

void MainPortTransport::Open(const vantori::BusSetup& bus) {
    const QString why = m_lease ? m_lease->Apply(int32_t(bus.baud), bus.parity,
                                                 vantori::StopBitsFor(bus.mode, bus.parity))
                                : tr("主端口未借出");
    if (!why.isEmpty()) {
        emit failed(why);
        return;
    }
    m_open = true;
    emit opened();
}

bool MainPortTransport::Write(std::span<const uint8_t> bytes) {
    return m_open && m_lease && m_lease->Write(bytes);
}

void MainPortTransport::Close() {
    // Cleared before the lease ends: a Feed() or Closed() that comes in meanwhile emits nothing.
    m_open = false;
    // The port goes back to the window, its line and its held sends with it.
    if (m_lease)
        m_lease->End();
}

void MainPortTransport::Feed(std::span<const uint8_t> bytes) {
    if (m_open && !bytes.empty())
        emit received(
            QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
}

void MainPortTransport::Closed(const QString& why) {
    if (!m_open)
        return;
    m_open = false;
    emit lost(why);
}

}  // namespace overview
