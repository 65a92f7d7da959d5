// The main window as the overview sees it, made small: a main port whose writes are kept and
// whose replies the test hands in, and a profile in force.
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

#include "overview/OverviewModel.h"

namespace overview_tests {

struct FakeMain {
    bool open = true;
    int held = 0;  // holdMain calls minus releaseMain calls
    int releases = 0;
    std::vector<std::vector<uint8_t>> written;
    vantori::MeterProfile profile = vantori::GenericProfile();

    overview::OverviewLink Link() {
        overview::OverviewLink l;
        l.mainName = [] { return QStringLiteral("/dev/fake-main"); };
        l.mainOpen = [this] { return open; };
        l.mainLine = [] {
            return std::pair<int32_t, vantori::Parity>{9600, vantori::Parity::None};
        };
        l.holdMain = [this] { ++held; };
        l.releaseMain = [this] {
            --held;
            ++releases;
        };
        l.mainBusy = [] { return QString(); };
        l.main.apply = [](int32_t, vantori::Parity, vantori::InterfaceMode) { return QString(); };
        l.main.write = [this](std::span<const uint8_t> bytes) {
            written.emplace_back(bytes.begin(), bytes.end());
            return true;
        };
        l.mainMode = [] { return vantori::InterfaceMode::MODE_MODBUS; };
        l.searchFinds = [] { return std::vector<uint8_t>(); };
        l.profile = [this]() -> const vantori::MeterProfile& { return profile; };
        return l;
    }
};

}  // namespace overview_tests
