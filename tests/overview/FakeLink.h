// The main window as the overview sees it, made small: the main port's session on a
// pseudo-terminal whose other end the test plays the meter on (or no main port at all), and a
// profile in force.
#pragma once

#include <QCoreApplication>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "overview/OverviewModel.h"
#include "session/PortSession.h"
#include "support/PtyPair.h"

namespace overview_tests {

struct FakeMain {
    // `open`: the session's line opened on a pseudo-terminal at 9600 baud, MODBUS-RTU.
    explicit FakeMain(bool open = true) {
        if (!open)
            return;
        pty = std::make_unique<vantori::test::PtyPair>();
        port.Line().Open(QString::fromStdString(pty->Path()));
        port.SetWindowLine(vantori::InterfaceMode::MODE_MODBUS, 9600, vantori::Parity::None);
    }

    overview::OverviewLink Link() {
        overview::OverviewLink l;
        l.mainName = [this] {
            return pty ? QString::fromStdString(pty->Path()) : QStringLiteral("/dev/none");
        };
        l.mainOpen = [this] { return port.Line().IsOpen(); };
        l.mainLine = [] {
            return std::pair<int32_t, vantori::Parity>{9600, vantori::Parity::None};
        };
        l.mainPort = &port;
        l.mainMode = [] { return vantori::InterfaceMode::MODE_MODBUS; };
        l.searchFinds = [] { return std::vector<uint8_t>(); };
        l.profile = [this]() -> const vantori::MeterProfile& { return profile; };
        return l;
    }
    // What the overview wrote to the main port: `count` bytes within a second, the event loop
    // running meanwhile.
    std::vector<uint8_t> Heard(size_t count) {
        return pty->Read(count, std::chrono::seconds(1), [] { QCoreApplication::processEvents(); });
    }

    session::PortSession port;
    std::unique_ptr<vantori::test::PtyPair> pty;
    vantori::MeterProfile profile = vantori::GenericProfile();
};

}  // namespace overview_tests
