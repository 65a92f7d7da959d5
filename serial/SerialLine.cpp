#include "serial/SerialLine.h"

#include <QSerialPortInfo>

#include <algorithm>

namespace vantori {

SerialLine::SerialLine(QObject* parent) : QObject(parent), m_port(new QSerialPort(this)) {
    connect(m_port, &QSerialPort::readyRead, this, [this] { emit Notify(EventRxChar, 0); });
    connect(m_port, &QSerialPort::errorOccurred, this, &SerialLine::OnErrorOccurred);
}

SerialLine::~SerialLine() {
    Close();
}

SerialLine::OpenResult SerialLine::Open(const QString& device) {
    if (m_port->isOpen())
        return OpenResult::Failure(tr("The port %1 is already open").arg(m_device));
    m_port->setPortName(device);
    if (!m_port->open(QIODevice::ReadWrite)) {
        QString reason = m_port->errorString();
        if (reason.isEmpty())
            reason = tr("Unknown error");
        m_port->clearError();
        return OpenResult::Failure(reason);
    }
    m_device = device;
    m_errorString.clear();
    return OpenResult::Success();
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
    if (!m_port->isOpen() || maxBytes <= 0)
        return 0;
    return std::max<qint64>(0, m_port->read(buffer, maxBytes));
}

qint64 SerialLine::Write(const char* data, qint64 length) {
    if (!m_port->isOpen()) {
        m_errorString = tr("The port is not open");
        return -1;
    }
    const qint64 accepted = m_port->write(data, length);
    if (accepted < 0)
        m_errorString = m_port->errorString();
    return accepted;
}

qint64 SerialLine::PendingWriteBytes() const {
    return m_port->isOpen() ? m_port->bytesToWrite() : 0;
}

void SerialLine::Close() {
    if (m_port->isOpen())
        m_port->close();
    m_port->clearError();
    m_device.clear();
}

bool SerialLine::IsOpen() const {
    return m_port->isOpen();
}

namespace {
std::function<QStringList()>& PortLister() {
    static std::function<QStringList()> lister;
    return lister;
}
}  // namespace

void SerialLine::SetPortLister(std::function<QStringList()> lister) {
    PortLister() = std::move(lister);
}

QStringList SerialLine::AvailablePorts() {
    QStringList names;
    if (PortLister()) {
        names = PortLister()();
    } else {
        for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
            names.append(info.portName());
        }
    }
    names.sort();
    names.removeDuplicates();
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
    const QString reason = m_port->errorString();
    const QString device = m_device;
    m_port->close();
    m_port->clearError();
    m_device.clear();
    emit PortLost(device, reason);
}

}  // namespace vantori
