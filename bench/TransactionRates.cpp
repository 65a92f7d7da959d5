// transaction_bench --case rates: what one exchange costs the window's poll, beside a plain
// libmodbus master (bench/modbus_ref, the floor) and vantori-cli poll, at 100 and at 10
// exchanges a second against the same vantori-sim at 115200 baud on a pseudo-terminal.
// Each poller runs in turn on one simulator per round and rate; the figures are the median
// (min-max) of 3 rounds, in CPU microseconds per exchange (user and system, all threads).
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QFileInfo>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <optional>
#include <string>

#include "TransactionBench.h"
#include "app/ControlIds.h"
#include "app/VantoriDlg.h"
#include "protocol/CommandSet.h"
#include "protocol/LineSettings.h"
#include "reading/ReadingStrip.h"
#include "sidewindows/SideWindows.h"
#include "support/Process.h"
#include "transactions/PollPanel.h"
#include "transactions/Poller.h"
#include "transactions/TransactionWindow.h"

namespace transaction_bench {

// Blocks in a local event loop that ends at whichever comes first, the timer or the poller's
// stopped signal. It doesn't report which, so callers check poller.Running() afterwards. With the
// loop as context object, a timer still pending after an early stop dies with the loop.
void RunWhilePolling(transactions::Poller& poller, double seconds) {
    QEventLoop loop;
    QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
    QObject::connect(&poller, &transactions::Poller::stopped, &loop, &QEventLoop::quit);
    // A poller that stopped before the connection was made sends no further signal, so entering
    // the loop then would idle for the full time.
    if (poller.Running())
        loop.exec();
}

namespace {

// One poller's run: exchanges made and the CPU they took.
struct Cost {
    double exchanges = 0;
    double cpuSeconds = 0;
    // For example, 0.6 s of CPU over 6000 exchanges is 100 µs each; no exchanges gives 0 instead
    // of a division by zero.
    double PerExchangeUs() const { return exchanges > 0 ? cpuSeconds * 1e6 / exchanges : 0; }
};

// get-info reads the three registers from kRegBaud in MODBUS-RTU mode.
constexpr int kRegisters = 3;

// Runs the reference master as a child process and takes the CPU time it reports about itself.
// Gives nullopt when no usable figure came back.
std::optional<Cost> LibmodbusLoop(const std::string& modbusRef, const std::string& port,
                                  int intervalMs, double seconds) {
    // The time limit leaves 30 s beyond the measured run: 60 s of polling may take up to 90,000
    // ms.
    const vantori::test::RunResult r = vantori::test::Run(
        modbusRef,
        {"--port", port, "--baud", "115200", "--address", "1", "--register",
         std::to_string(vantori::kRegBaud), "--count", std::to_string(kRegisters), "--interval-ms",
         std::to_string(intervalMs), "--seconds", std::to_string(seconds)},
        std::chrono::milliseconds(int64_t(seconds * 1000) + 30'000));
    long exchanges = 0, ok = 0, cpuUs = 0;
    const auto at = r.out.find("total ");
    // The npos test must come before sscanf, which starts reading at that offset. The failed count
    // is matched but not stored (%*d), so a complete line yields 3 conversions, not 4.
    if (r.exitCode != 0 || at == std::string::npos ||
        std::sscanf(r.out.c_str() + at, "total exchanges=%ld ok=%ld failed=%*d cpu_us=%ld",
                    &exchanges, &ok, &cpuUs) != 3 ||
        ok == 0) {
        std::fprintf(stderr, "modbus_ref failed: %s%s\n", r.out.c_str(), r.err.c_str());
        return std::nullopt;
    }
    return Cost{double(exchanges), double(cpuUs) / 1e6};
}

std::optional<Cost> CliPoll(const std::string& port, int intervalMs, double seconds) {
    // The tool is given a count instead of a duration: 60 s every 10 ms is 6000 polls, every 100
    // ms 600. A very short run still asks for one.
    const long count = std::max(1L, long(seconds * 1000 / intervalMs));
    // Children enter this total only once they have been waited for, so the difference around Run
    // holds the finished tool's whole life, start-up included.
    const double before = CpuSeconds(RUSAGE_CHILDREN);
    const vantori::test::RunResult r = vantori::test::Run(
        VANTORI_CLI_PATH,
        {"poll", "--port", port, "--baud", "115200", "--interval", std::to_string(intervalMs),
         "--count", std::to_string(count), "--mode", "modbus", "--address", "1", "get-info"},
        std::chrono::milliseconds(int64_t(seconds * 1000) + 30'000));
    const double cpu = CpuSeconds(RUSAGE_CHILDREN) - before;
    if (r.exitCode != 0) {
        std::fprintf(stderr, "vantori-cli poll failed (%d): %s\n", r.exitCode, r.err.c_str());
        return std::nullopt;
    }
    return Cost{double(count), cpu};
}

// Drives the real window in this process through its own controls. Line settings are made before
// the port is opened, and the port must be open before the poll starts.
std::optional<Cost> WindowPoll(const std::string& port, int intervalMs, double seconds) {
    vantori_app::CVantoriDlg dlg;
    dlg.SetCommandLinePort(QString::fromStdString(port));
    dlg.Create();
    dlg.show();
    dlg.m_cboBaud.setCurrentIndex(*vantori::LineSpeedIndex(115200));
    qobject_cast<QAbstractButton*>(dlg.GetDlgItem(vantori_app::IDC_MODE_MODBUS))->click();
    dlg.m_editAddress.setText(QStringLiteral("01"));
    dlg.m_btnOpen.click();
    if (!dlg.m_bPortOpen) {
        std::fprintf(stderr, "the window could not open %s\n", port.c_str());
        return std::nullopt;
    }
    dlg.Side().OpenTransactions();
    transactions::TransactionWindow& w = *dlg.Side().TransactionsWindow();
    w.Tabs()->setCurrentWidget(w.Polling());
    transactions::PollPanel& panel = *w.Polling();
    // Looks the command up by its stored value, so the order of the box's items doesn't matter.
    panel.CommandBox()->setCurrentIndex(
        panel.CommandBox()->findData(static_cast<int>(vantori::Command::GetInfo)));
    panel.IntervalBox()->setValue(intervalMs);
    QTest::qWait(300);  // shown and painted before the count starts
    transactions::Poller& poller = *dlg.Side().TransactionPoller();
    // Taken after the window is built and painted, so that work stays out of the cost; the start
    // click is included.
    const double cpu0 = CpuSeconds(RUSAGE_SELF);
    panel.StartButton()->click();
    RunWhilePolling(poller, seconds);
    // Read before the stop and close clicks, whose work would otherwise count as polling.
    const Cost cost{double(poller.Sent()), CpuSeconds(RUSAGE_SELF) - cpu0};
    // Must be read before the stop click. Failures have to stay under 1 %: of 6000 sent, 59 pass
    // and 60 don't. Nothing sent also fails, as 0 < 0 is false.
    const bool ran = poller.Running() && poller.Stats().Failures() * 100 < poller.Sent();
    panel.StopButton()->click();
    dlg.m_btnOpen.click();
    if (!ran) {
        std::fprintf(stderr, "the window's poll stopped or failed (%llu of %llu failed)\n",
                     (unsigned long long)poller.Stats().Failures(),
                     (unsigned long long)poller.Sent());
        return std::nullopt;
    }
    return cost;
}

// One poller's samples at one rate, one per successful round, so there may be fewer than three.
struct Figures {
    std::vector<double> perExchangeUs;
    // The ratio is left out when floor is null, as for the floor's own row, or has no samples.
    // Medians of 300 and 150 give 2.00×.
    std::string Text(const Figures* floor) const {
        if (perExchangeUs.empty())
            return "not measured";
        const auto [lo, hi] = std::minmax_element(perExchangeUs.begin(), perExchangeUs.end());
        char text[160];
        // Median sorts its own copy, so lo and hi still point at the right elements.
        std::snprintf(text, sizeof text, "%6.0f µs (%.0f–%.0f)", Median(perExchangeUs), *lo, *hi);
        std::string out = text;
        if (floor && !floor->perExchangeUs.empty()) {
            std::snprintf(text, sizeof text, " %.2f× the floor",
                          Median(perExchangeUs) / Median(floor->perExchangeUs));
            out += text;
        }
        return out;
    }
};

}  // namespace

// A simulator that doesn't start ends the case at once without a table. A failed poller only loses
// its sample: the rest still run and the result is 1. A missing modbus_ref alone is no failure.
int Rates(double seconds) {
    const std::string modbusRef =
        QCoreApplication::applicationDirPath().toStdString() + "/modbus_ref";
    const bool haveFloor = QFileInfo::exists(QString::fromStdString(modbusRef));
    if (!haveFloor)
        std::fprintf(stderr, "%s is not built (libmodbus-dev missing): no floor\n",
                     modbusRef.c_str());
    constexpr int kIntervals[] = {10, 100};
    // Index i in these arrays is the rate kIntervals[i].
    Figures floor[2], cli[2], window[2];
    bool ran = true;
    // With rounds outermost, a passing load on the machine touches one round's samples, not all
    // three of one case.
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 2; ++i) {
            // Lives for one pass of the loop body; the three pollers use its port one after
            // another, never together.
            vantori::test::SimProcess sim(
                {"--protocol", "modbus", "--address", "1", "--baud", "115200"});
            if (sim.Path().empty()) {
                std::fprintf(stderr, "vantori-sim did not start\n");
                return 1;
            }
            if (haveFloor) {
                if (auto c = LibmodbusLoop(modbusRef, sim.Path(), kIntervals[i], seconds))
                    floor[i].perExchangeUs.push_back(c->PerExchangeUs());
                else
                    ran = false;
            }
            if (auto c = CliPoll(sim.Path(), kIntervals[i], seconds))
                cli[i].perExchangeUs.push_back(c->PerExchangeUs());
            else
                ran = false;
            if (auto c = WindowPoll(sim.Path(), kIntervals[i], seconds))
                window[i].perExchangeUs.push_back(c->PerExchangeUs());
            else
                ran = false;
        }
    }
    std::printf(
        "rates: get-info (3 registers) at 115200 baud against vantori-sim on a pty, %.0f s a "
        "case, 3 rounds; CPU per exchange, median (min–max)\n",
        seconds);
    const char* names[] = {"a plain libmodbus loop (the floor)", "vantori-cli poll",
                           "the window's transaction poll"};
    // Same order as names; rows[r][i] is poller r at rate i.
    const Figures* rows[] = {floor, cli, window};
    for (int r = 0; r < 3; ++r) {
        std::printf("  %-36s", names[r]);
        for (int i = 0; i < 2; ++i)
            std::printf("  every %3d ms: %-40s", kIntervals[i],
                        rows[r][i].Text(r == 0 ? nullptr : &floor[i]).c_str());
        std::printf("\n");
    }
    // The target is only printed; missing it doesn't change the return value.
    std::printf("  target: the window's poll within 2× the floor at both rates\n");
    return ran ? 0 : 1;
}

}  // namespace transaction_bench
