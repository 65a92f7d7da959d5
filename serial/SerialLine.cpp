#include "serial/SerialLine.h"

#include <QSerialPortInfo>

#include <algorithm>
#include <cerrno>
#include <mutex>

#ifdef Q_OS_UNIX
#include <termios.h>
#include <unistd.h>
#endif

#include "NetLine.h"
#include "protocol/NetPortName.h"

namespace vantori {

SerialLine::SerialLine(QObject* parent) : QObject(parent), m_port(new QSerialPort(this)) {
    connect(m_port, &QSerialPort::readyRead, this, [this] { emit Notify(EventRxChar, 0); });
    connect(m_port, &QSerialPort::errorOccurred, this, &SerialLine::OnErrorOccurred);
}

SerialLine::~SerialLine() {
    Close();
}

SerialLine::OpenResult SerialLine::Open(const QString& device) {
    if (m_port->isOpen() || m_net)
        return OpenResult::Failure(tr("The port %1 is already open").arg(m_device));
    if (IsNetPortName(device.toStdString()))
        return OpenNetwork(device);
    m_port->setPortName(device);
    if (!m_port->open(QIODevice::ReadWrite)) {
        QString reason = m_port->errorString();
        if (reason.isEmpty())
            reason = tr("Unknown error");
        // Qt's permission error also stands for a busy device and a lock file it could not
        // take; only the system's own refusal is a matter of the user's rights.
        const bool denied =
            m_port->error() == QSerialPort::PermissionError && reason == qt_error_string(EACCES);
        m_port->clearError();
        return denied ? OpenResult::Denied(reason) : OpenResult::Failure(reason);
    }
    m_device = device;
    m_errorString.clear();
    m_readThreshold = 1;
    return OpenResult::Success();
}

SerialLine::OpenResult SerialLine::OpenNetwork(const QString& name) {
    const NetPortNameResult parsed = ParseNetPortName(name.trimmed().toStdString());
    if (!parsed.Ok())
        return OpenResult::Failure(QString::fromStdString(parsed.error));
    m_net = new NetLine(parsed.name, m_connectTimeout, this);
    m_device = name;
    m_errorString.clear();
    connect(m_net, &NetLine::DataArrived, this, [this] { emit Notify(EventRxChar, 0); });
    connect(m_net, &NetLine::Connected, this,
            [this] { emit OpenFinished(m_device, OpenResult::Success()); });
    connect(m_net, &NetLine::Failed, this, [this](const QString& reason) {
        const QString device = m_device;
        DropNetLine();
        emit OpenFinished(device, OpenResult::Failure(reason));
    });
    connect(m_net, &NetLine::Lost, this, [this](const QString& reason, bool serverClosed) {
        const QString device = m_device;
        DropNetLine();
        m_lastLoss = {serverClosed ? Loss::Cause::ServerClosed : Loss::Cause::ConnectionFailed,
                      reason};
        emit PortLost(device, reason);
    });
    return OpenResult::Pending();
}

void SerialLine::DropNetLine() {
    if (!m_net)
        return;
    // The line may be inside one of its own signals: it goes once control is back.
    m_net->disconnect(this);
    m_net->Abort();
    m_net->deleteLater();
    m_net = nullptr;
    m_device.clear();
}

bool SerialLine::IsOpening() const {
    return m_net && !m_net->IsOpen();
}

SerialLine::Kind SerialLine::PortKind() const {
    if (!m_net)
        return Kind::Device;
    switch (m_net->Scheme()) {
        case NetScheme::ComPortTelnet:
            return Kind::ComPortTelnet;
        case NetScheme::ModbusTcp:
            return Kind::ModbusTcp;
        case NetScheme::RawTcp:
            break;
    }
    return Kind::RawTcp;
}

namespace {

QSerialPort::Parity QtParity(Parity parity) {
    switch (parity) {
        case Parity::Odd:
            return QSerialPort::OddParity;
        case Parity::Even:
            return QSerialPort::EvenParity;
        case Parity::None:
            break;
    }
    return QSerialPort::NoParity;
}

QSerialPort::StopBits QtStopBits(StopBits stopBits) {
    switch (stopBits) {
        case StopBits::Two:
            return QSerialPort::TwoStop;
        case StopBits::OneAndHalf:
            return QSerialPort::OneAndHalfStop;
        case StopBits::One:
            break;
    }
    return QSerialPort::OneStop;
}

}  // namespace

bool SerialLine::Setup(qint32 baud, int dataBits, Parity parity, StopBits stopBits) {
    m_requested = {baud, dataBits, parity, stopBits};
    if (m_net && m_net->IsOpen()) {
        // Raw TCP leaves the line to the server; Telnet sends the settings and the line
        // checks the answers (a missing one ends it as lost).
        m_net->Setup(static_cast<uint32_t>(baud), static_cast<uint8_t>(std::clamp(dataBits, 5, 8)),
                     parity, stopBits);
        return true;
    }
    if (!m_port->isOpen()) {
        m_errorString = tr("The port is not open");
        return false;
    }
    // Each setting is tried on its own, so one the device refuses leaves the others applied.
    bool ok = m_port->setBaudRate(baud);
    ok = m_port->setDataBits(static_cast<QSerialPort::DataBits>(std::clamp(dataBits, 5, 8))) && ok;
    ok = m_port->setParity(QtParity(parity)) && ok;
    ok = m_port->setStopBits(QtStopBits(stopBits)) && ok;
    if (ok)
        return true;
    m_errorString = m_port->errorString();
    m_port->clearError();
    return false;
}

qint64 SerialLine::Read(char* buffer, qint64 maxBytes) {
    if (m_net)
        return m_net->Read(buffer, maxBytes);
    if (!m_port->isOpen() || maxBytes <= 0)
        return 0;
    return std::max<qint64>(0, m_port->read(buffer, maxBytes));
}

void SerialLine::SetReadThreshold(int bytes) {
    bytes = std::clamp(bytes, 1, 255);
    if (bytes == m_readThreshold || m_net || !m_port->isOpen())
        return;
#ifdef Q_OS_UNIX
    // Without a read timer the line discipline reports the device readable only once VMIN
    // bytes wait, so a reply of known length wakes the window once instead of per byte. The
    // reads stay non-blocking; 0 is the port's own setting (readable at any byte).
    termios tio{};
    const int fd = static_cast<int>(m_port->handle());
    if (tcgetattr(fd, &tio) != 0)
        return;
    tio.c_cc[VMIN] = static_cast<cc_t>(bytes > 1 ? bytes : 0);
    tio.c_cc[VTIME] = 0;
    if (tcsetattr(fd, TCSANOW, &tio) == 0)
        m_readThreshold = bytes;
#endif
}

qint64 SerialLine::Write(const char* data, qint64 length) {
    if (m_net) {
        const qint64 accepted = m_net->Write(data, length);
        if (accepted < 0)
            m_errorString = m_net->IsOpen() ? m_net->ErrorString() : tr("The port is not open");
        return accepted;
    }
    if (!m_port->isOpen()) {
        m_errorString = tr("The port is not open");
        return -1;
    }
    const qint64 accepted = m_port->write(data, length);
    if (accepted < 0)
        m_errorString = m_port->errorString();
    return accepted;
}

std::vector<MbapHeard> SerialLine::TakeRefused() {
    return m_net ? m_net->TakeRefused() : std::vector<MbapHeard>{};
}

qint64 SerialLine::PendingWriteBytes() const {
    if (m_net)
        return m_net->PendingWriteBytes();
    return m_port->isOpen() ? m_port->bytesToWrite() : 0;
}

void SerialLine::Close() {
    DropNetLine();
    if (m_port->isOpen())
        m_port->close();
    m_port->clearError();
    m_device.clear();
}

bool SerialLine::IsOpen() const {
    return m_port->isOpen() || (m_net && m_net->IsOpen());
}

namespace {
// The lister is read from the window's worker threads too: set and copied under a lock.
std::mutex g_listerLock;
std::function<QList<SerialLine::PortInfo>()>& PortLister() {
    static std::function<QList<SerialLine::PortInfo>()> lister;
    return lister;
}
}  // namespace

void SerialLine::SetPortLister(std::function<QStringList()> lister) {
    if (!lister) {
        SetPortInfoLister(nullptr);
        return;
    }
    SetPortInfoLister([lister = std::move(lister)] {
        QList<PortInfo> infos;
        for (const QString& name : lister())
            infos.append(PortInfo{name, {}, {}, {}});
        return infos;
    });
}

void SerialLine::SetPortInfoLister(std::function<QList<PortInfo>()> lister) {
    const std::lock_guard lock(g_listerLock);
    PortLister() = std::move(lister);
}

bool SerialLine::SystemListed() {
    const std::lock_guard lock(g_listerLock);
    return !PortLister();
}

QList<SerialLine::PortInfo> SerialLine::AvailablePortInfos() {
    std::function<QList<PortInfo>()> lister;
    {
        const std::lock_guard lock(g_listerLock);
        lister = PortLister();
    }
    QList<PortInfo> infos;
    if (lister) {
        infos = lister();
    } else {
        for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
            infos.append(PortInfo{info.portName(), info.description(), info.manufacturer(),
                                  info.serialNumber()});
        }
    }
    std::stable_sort(infos.begin(), infos.end(),
                     [](const PortInfo& a, const PortInfo& b) { return a.name < b.name; });
    const auto same = [](const PortInfo& a, const PortInfo& b) { return a.name == b.name; };
    infos.erase(std::unique(infos.begin(), infos.end(), same), infos.end());
    return infos;
}

QStringList SerialLine::AvailablePorts() {
    QStringList names;
    for (const PortInfo& info : AvailablePortInfos())
        names.append(info.name);
    return names;
}

void SerialLine::OnErrorOccurred(QSerialPort::SerialPortError error) {
    // NoError comes with open() and clearError(). A read or resource error means the device
    // is gone: Qt would report it again on every event-loop turn, so close here, once.
    if (error != QSerialPort::ReadError && error != QSerialPort::ResourceError &&
        error != QSerialPort::WriteError) {
        return;
    }
    if (!m_port->isOpen())
        return;
    if (error == QSerialPort::WriteError)
        m_lastLoss = {Loss::Cause::DeviceFailed, m_port->errorString()};
    else
        m_lastLoss = ReadFailure();
    const QString reason = error == QSerialPort::WriteError ? m_port->errorString()
                           : m_lastLoss.cause == Loss::Cause::HungUp
                               ? tr("the device hung up (end of file on reading)")
                           : m_lastLoss.detail.isEmpty() ? tr("reading from the device failed")
                                                         : m_lastLoss.detail;
    const QString device = m_device;
    m_port->close();
    m_port->clearError();
    m_device.clear();
    emit PortLost(device, reason);
}

}  // namespace vantori

namespace vantori {

SerialLine::Loss SerialLine::ReadFailure() const {
#ifdef Q_OS_UNIX
    // Qt words a failed read from errno, which a read that found the end of the file (the
    // device hung up: adapter pulled, the other end of a pseudo-terminal closed) never set:
    // it would name whatever call failed last in the process. The read, made once more, tells
    // its own outcome.
    char byte;
    const ssize_t n = ::read(static_cast<int>(m_port->handle()), &byte, 1);
    if (n == 0)
        return {Loss::Cause::HungUp, {}};
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
        return {Loss::Cause::DeviceFailed, qt_error_string(errno)};
    return {Loss::Cause::DeviceFailed, {}};
#else
    return {Loss::Cause::DeviceFailed, m_port->errorString()};
#endif
}

}  // namespace vantori
