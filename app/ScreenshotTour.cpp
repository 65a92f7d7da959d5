/*
 * Plays one named scene in the live main window and saves its picture as a PNG of at most 256
 * colours. Start shows the window, has Plan turn the scene's name into a queue of steps, and
 * starts a 50 ms timer whose ticks let Next wait on the current step or run it. The event loop
 * runs between ticks, so replies and painting go on while a scene waits. A known scene ends in
 * Grab, which reports through Finished: 0 for a saved picture, 1 for a failure. A message box on
 * the way sets m_failed, and Grab then takes no picture.
 */
#include "app/ScreenshotTour.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHash>
#include <QImage>
#include <QImageWriter>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <optional>

#include "app/ControlIds.h"
#include "app/VantoriDlg.h"
#include "app/WindowMenus.h"
#include "dialogkit/MessageBox.h"
#include "discovery/DiscoveryDialog.h"
#include "overview/OverviewWindow.h"
#include "profiles/ProfileFile.h"
#include "profileui/ProfileDialog.h"
#include "profileui/ProfileWindows.h"
#include "reading/ReadingStrip.h"
#include "sidewindows/SideWindows.h"
#include "transactions/PollPanel.h"
#include "transactions/RegisterPanel.h"
#include "transactions/TransactionWindow.h"

namespace vantori_app {

namespace {

// The sample profile, whose unit (V) the reading's and the overview's pictures show: read from
// the sources beside a build tree; without them (an installed program) the built-in profile.
void UseSampleProfile(CVantoriDlg& dlg) {
#ifdef VANTORI_SOURCE_DIR
    const vantori::ProfileFileResult sample =
        vantori::ReadProfileFile(VANTORI_SOURCE_DIR "/profiles/samples/panel-meter.toml");
    // A result without a profile is passed over quietly: the strip keeps the profile it has, and
    // the scene goes on.
    if (sample.profile)
        dlg.Reading().SetProfile(*sample.profile);
#else
    (void)dlg;
#endif
}

struct Scene {
    const char* name;
    const char* what;
};
// The names are matched again as literals in Plan. A scene added here without a branch there is
// still listed and described, but ends with Finished(1).
constexpr Scene kScenes[] = {
    {"main", "the window at start"},
    {"getinfo", "get information in MODBUS-RTU at 05, the reply and its reading"},
    {"reading", "scan data in TTL-RS232, read in the reading strip"},
    {"search", "the address search in MODBUS-RTU to its end"},
    {"log", "the transaction log after a few commands"},
    {"polling", "the transaction window polling scan data, with its plot"},
    {"registers", "the register tab after reading 0000x6 at 05 and 06"},
    {"discovery", "the discovery dialog after a find"},
    {"overview", "the meter overview polling 05 to 0C, a limit crossed"},
    {"profile", "the meter profile dialog"},
    {"capture", "the receive box with timestamps and sent frames"},
};

// Offsets from IDC_MODE_RS232, which ChooseMode adds to find the radio button: the control ids
// must stay consecutive in this order.
constexpr int kModeRs232 = 0;
constexpr int kModeModbus = 2;

}  // namespace

QStringList ScreenshotTour::Scenes() {
    QStringList names;
    for (const Scene& scene : kScenes)
        names.append(QString::fromLatin1(scene.name));
    return names;
}

// An unknown name gives an empty string.
QString ScreenshotTour::Describe(const QString& scene) {
    for (const Scene& s : kScenes) {
        if (scene == QLatin1String(s.name))
            return QString::fromLatin1(s.what);
    }
    return {};
}

// The window is the parent, so the tour is deleted with it and m_dlg does not outlive its target.
ScreenshotTour::ScreenshotTour(CVantoriDlg& window, QString scene, QString file)
    : QObject(&window),
      m_dlg(window),
      m_scene(std::move(scene)),
      m_file(std::move(file)),
      m_tick(new QTimer(this)) {
    m_tick->setInterval(50);
    connect(m_tick, &QTimer::timeout, this, &ScreenshotTour::Next);
}

// The condition is never true, so only the waiting limit ends the step. Next acts on the tick
// after the limit is reached: After(100) counts 50, then 100, and acts on the third tick, about
// 150 ms after the step before it. After(0) acts on the next tick.
void ScreenshotTour::After(int ms, std::function<void()> act) {
    m_steps.push_back({[] { return false; }, ms, std::move(act)});
}

// maxMs is a limit, not a failure: when it runs out, act runs just as if ready had come true. A
// scene that got stuck therefore still reaches its last step.
void ScreenshotTour::When(std::function<bool()> ready, int maxMs, std::function<void()> act) {
    m_steps.push_back({std::move(ready), maxMs, std::move(act)});
}

// The hook is set before the window is shown and the steps run, so a box raised by either is
// answered at once instead of halting the tour.
void ScreenshotTour::Start() {
    // Nobody is there to answer a message box: it is printed, and the picture is not taken,
    // since the scene did not go as planned.
    dialogkit::SetMessageBoxHook([this](const dialogkit::MessageBoxRequest& box) {
        std::fprintf(stderr, "vantori: %s\n", box.text.toLocal8Bit().constData());
        // The remaining steps still run; Grab reads the flag at the end and reports 1.
        m_failed = true;
        return dialogkit::kIdOk;
    });
    m_dlg.show();
    Plan();
    m_tick->start();
}

void ScreenshotTour::Next() {
    if (m_next >= m_steps.size())
        return;
    // The reference stays valid while the step runs because Plan has queued the whole scene before
    // the timer starts. An action that queued more steps could move the storage under it.
    Step& step = m_steps[m_next];
    if (!step.ready() && m_waited < step.maxMs) {
        m_waited += m_tick->interval();
        return;
    }
    // The queue moves on before the action runs: if the action lets the event loop run, a further
    // tick finds the next step and does not repeat this one. The wait starts again from zero for
    // each step.
    m_waited = 0;
    ++m_next;
    step.act();
}

// The click is skipped when the port is open already. Plan waits for m_bPortOpen afterwards
// instead of relying on the click having finished the work.
void ScreenshotTour::OpenPort() {
    if (!m_dlg.m_bPortOpen)
        m_dlg.m_btnOpen.click();
}

// The radio button is clicked, not just checked, so the window's own click handling runs. The
// address is filled in after the mode change; for RS232 it is ignored and the box keeps its text.
void ScreenshotTour::ChooseMode(int mode, const QString& address) {
    if (auto* radio = qobject_cast<QAbstractButton*>(m_dlg.GetDlgItem(IDC_MODE_RS232 + mode)))
        radio->click();
    if (mode != kModeRs232)
        m_dlg.m_editAddress.setText(address);
}

// The target is null when a side window was never opened; that counts as a failed scene.
void ScreenshotTour::Grab(QWidget* target) {
    if (target == nullptr) {
        emit Finished(1);
        return;
    }
    if (m_failed) {
        emit Finished(1);
        return;
    }
    // The port box shows its path from the start, not a selection the window's focus made.
    if (QLineEdit* port = m_dlg.m_cboPort.lineEdit()) {
        port->deselect();
        port->setCursorPosition(0);
    }
    target->raise();
    // The widget is rendered into a pixmap, not copied from the screen, so the frame drawn by the
    // system is not part of the picture.
    const QImage image = target->grab().toImage();
    emit Finished(SaveCompactPng(image, m_file) ? 0 : 1);
}

// Only queues steps; nothing is clicked until the timer runs. The lambdas outlive this call, which
// is sound for dlg and side because those references name the window and its member, not locals of
// this function.
void ScreenshotTour::Plan() {
    CVantoriDlg& dlg = m_dlg;
    sidewindows::SideWindows& side = dlg.Side();
    auto grabMain = [this] { Grab(&m_dlg); };
    const auto portOpen = [&dlg] { return dlg.m_bPortOpen; };

    if (m_scene == QLatin1String("main")) {
        After(100, grabMain);
        return;
    }
    // Every other scene plays on the port: opened first, as a user starts.
    When([] { return true; }, 0, [this] { OpenPort(); });
    // A gate with no action of its own: the scene goes on as soon as the port is open, or after
    // about 3 s without it.
    When(portOpen, 3000, [] {});

    if (m_scene == QLatin1String("getinfo")) {
        After(0, [this] { ChooseMode(kModeModbus, QStringLiteral("05")); });
        After(100, [&dlg] { dlg.m_btnGetInfo.click(); });
        After(800, grabMain);
    } else if (m_scene == QLatin1String("reading")) {
        After(0, [this, &dlg] {
            UseSampleProfile(dlg);
            ChooseMode(kModeRs232, {});
        });
        After(100, [&dlg] { dlg.m_btnScanData.click(); });
        After(800, grabMain);
    } else if (m_scene == QLatin1String("search")) {
        // The empty address clears the box, so the wait for 05 below cannot be met by text left
        // there earlier.
        After(0, [this] { ChooseMode(kModeModbus, {}); });
        After(100, [&dlg] { dlg.m_btnConnectDev.click(); });
        // 248 addresses at one per 50 ms: the search ends by itself.
        When([&dlg] { return dlg.m_editAddress.text() == QLatin1String("05"); }, 20000, [] {});
        // The find comes before the search is over, so the end needs a wait of its own. A full
        // pass takes about 248 × 50 ms = 12.4 s, within the 20 s limit.
        When([&dlg] { return !dlg.IsTimerRunning(TIMER_SCAN); }, 20000, [] {});
        After(300, grabMain);
    } else if (m_scene == QLatin1String("log") || m_scene == QLatin1String("capture")) {
        if (m_scene == QLatin1String("capture")) {
            After(0, [&dlg] {
                dlg.Menus().TimestampsAction()->setChecked(true);
                dlg.Menus().ShowSentAction()->setChecked(true);
            });
        }
        After(0, [this] { ChooseMode(kModeModbus, QStringLiteral("05")); });
        for (controls::CGuiButton* button :
             {&dlg.m_btnGetInfo, &dlg.m_btnScanData, &dlg.m_btnScanData, &dlg.m_btnSetRate}) {
            // The pointer is captured by value, since the loop variable is gone when the step
            // runs. The pause leaves time for a reply before the next command.
            After(400, [button] { button->click(); });
        }
        if (m_scene == QLatin1String("log")) {
            // A register the meter lacks (exception 02) and a meter that is not there.
            After(400, [&dlg] {
                // Modbus reads this as: meter 05, function 03 (read holding registers), start
                // 0x0020, count 1.
                dlg.m_editCustomCmd.setPlainText(QStringLiteral("05 03 00 20 00 01"));
                dlg.m_btnCustomCmd.click();
            });
            After(400, [&dlg] {
                dlg.m_editAddress.setText(QStringLiteral("06"));
                dlg.m_btnScanData.click();
            });
            // An empty step that only adds time, so the unanswered request can run out before the
            // mode changes.
            After(1300, [] {});
        }
        After(400, [this] { ChooseMode(kModeRs232, {}); });
        After(100, [&dlg] { dlg.m_btnGetInfo.click(); });
        After(300, [&dlg] { dlg.m_btnScanData.click(); });
        if (m_scene == QLatin1String("capture")) {
            After(800, grabMain);
        } else {
            After(800, [&side] { side.OpenTransactions(); });
            // The window is asked for when the step runs, after the step above has opened it;
            // asked for while planning, it could still be null.
            After(400, [this, &side] { Grab(side.TransactionsWindow()); });
        }
    } else if (m_scene == QLatin1String("polling")) {
        After(0, [this] { ChooseMode(kModeModbus, QStringLiteral("05")); });
        After(100, [&side] {
            side.OpenTransactions();
            transactions::TransactionWindow* window = side.TransactionsWindow();
            window->Tabs()->setCurrentWidget(window->Polling());
            transactions::PollPanel* poll = window->Polling();
            poll->CommandBox()->setCurrentIndex(0);
            poll->IntervalBox()->setValue(50);
            poll->StartButton()->click();
        });
        After(5000, [this, &side] {
            // The picture comes before the stop, to show polling under way. Finished is emitted
            // inside Grab, so whatever handles it must not delete the window at once: the next
            // line still uses it.
            Grab(side.TransactionsWindow());
            side.TransactionsWindow()->Polling()->StopButton()->click();
        });
    } else if (m_scene == QLatin1String("registers")) {
        After(0, [this] { ChooseMode(kModeModbus, QStringLiteral("05")); });
        After(100, [&side] {
            side.OpenTransactions();
            transactions::TransactionWindow* window = side.TransactionsWindow();
            transactions::RegisterPanel* registers = window->Registers();
            window->Tabs()->setCurrentWidget(registers);
            registers->AddressEdit()->setText(QStringLiteral("05, 06"));
            registers->StartEdit()->setText(QStringLiteral("0"));
            registers->CountEdit()->setText(QStringLiteral("6"));
            registers->ReadButton()->click();
        });
        After(2000, [this, &side] { Grab(side.TransactionsWindow()); });
    } else if (m_scene == QLatin1String("discovery")) {
        After(0, [this] { ChooseMode(kModeModbus, QStringLiteral("05")); });
        After(100, [&side] {
            side.OpenDiscovery();
            discovery::DiscoveryDialog* d = side.DiscoveryWindow();
            d->ModeBox(vantori::InterfaceMode::MODE_RS485)->setChecked(false);
            d->ModeBox(vantori::InterfaceMode::MODE_MODBUS)->setChecked(true);
            for (const vantori::Parity p : {vantori::Parity::Odd, vantori::Parity::Even})
                d->ParityBox(p)->setChecked(false);
            d->ParityBox(vantori::Parity::None)->setChecked(true);
            d->FirstAddress(vantori::InterfaceMode::MODE_MODBUS)->setValue(1);
            // Sixteen addresses with one parity keep the run short against the 30 s limit below.
            d->LastAddress(vantori::InterfaceMode::MODE_MODBUS)->setValue(0x10);
            d->StartButton()->click();
        });
        // Without a dialog the condition stays false, the wait runs out, and Grab gets null and
        // reports 1.
        When([&side] { return side.DiscoveryWindow() && !side.DiscoveryRunning(); }, 30000, [] {});
        After(300, [this, &side] { Grab(side.DiscoveryWindow()); });
    } else if (m_scene == QLatin1String("overview")) {
        After(0, [this, &dlg] {
            UseSampleProfile(dlg);
            ChooseMode(kModeModbus, QStringLiteral("05"));
        });
        After(100, [&side] {
            side.OpenOverview();
            overview::OverviewModel& model = side.Overview();
            // Eight meters, each its own line: those the simulator does not have stay offline.
            model.Add(QString(), model.MainLine(), vantori::InterfaceMode::MODE_MODBUS,
                      {0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C});
            overview::OverviewWindow* window = side.OverviewWindow();
            window->IntervalBox()->setValue(200);
            window->StartButton()->click();
        });
        // A high limit below the reading of the moment (the simulated one moves by at most
        // about 160 counts a second), so the picture shows a row outside its limits.
        After(2000, [&side] {
            overview::OverviewModel& model = side.Overview();
            // Rounding down to a hundred and taking off 500 puts the limit 500 to 600 below the
            // reading: 12345 gives 12300 - 500 = 11800. With no reading yet, no limit is set and
            // the picture is taken without a crossing.
            if (const std::optional<double> now = model.Meters().at(0).scaled)
                model.SetLimits(0, std::nullopt, std::floor(*now / 100.0) * 100.0 - 500.0);
        });
        After(1500, [this, &side] {
            Grab(side.OverviewWindow());
            side.Overview().Stop();
        });
    } else if (m_scene == QLatin1String("profile")) {
        After(100, [&dlg] { dlg.Profiles().OpenProfiles(); });
        After(500, [this, &dlg] { Grab(dlg.Profiles().Dialog()); });
    } else {
        // A name with no branch above fails here, after the port steps have run.
        After(0, [this] { emit Finished(1); });
    }
}

bool SaveCompactPng(const QImage& image, const QString& file) {
    // A window has few colours but for the edges of smoothed text: the 256 most frequent ones
    // keep it as it is, and the rare edge shades take their nearest, which the eye does not
    // tell apart. The file is then a fraction of a true-colour one.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    QHash<QRgb, int> counts;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            ++counts[line[x]];
    }
    std::vector<std::pair<int, QRgb>> byUse;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        byUse.emplace_back(it.value(), it.key());
    // Equal counts are ordered by colour value, because the hash's own order can differ between
    // runs. The same picture thus gets the same palette.
    std::sort(byUse.begin(), byUse.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    QList<QRgb> palette;
    for (size_t i = 0; i < byUse.size() && i < 256; ++i)
        palette.append(byUse[i].second);
    // The nearest entry is worked out once per distinct colour, not per pixel. A palette colour
    // finds itself at distance 0 and stays exact.
    QHash<QRgb, uchar> nearest;
    for (const auto& [count, colour] : byUse) {
        int best = 0;
        int bestDistance = INT_MAX;
        for (int i = 0; i < palette.size(); ++i) {
            const int dr = qRed(colour) - qRed(palette[i]);
            const int dg = qGreen(colour) - qGreen(palette[i]);
            const int db = qBlue(colour) - qBlue(palette[i]);
            // Green weighs most and blue least, roughly as the eye sees them: a difference of 10
            // costs 400 in green, 300 in red and 200 in blue. The largest sum, 9 × 255 × 255 =
            // 585225, fits an int.
            const int distance = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
            if (distance < bestDistance) {
                bestDistance = distance;
                best = i;
            }
        }
        nearest.insert(colour, static_cast<uchar>(best));
    }
    QImage indexed(rgb.size(), QImage::Format_Indexed8);
    indexed.setColorTable(palette);
    // Rows are fetched one by one because scan lines are padded to four bytes: an indexed row can
    // be longer than its width. Every pixel's colour was counted above, so the lookup always finds
    // an entry.
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        uchar* out = indexed.scanLine(y);
        for (int x = 0; x < rgb.width(); ++x)
            out[x] = nearest.value(in[x]);
    }
    QImageWriter writer(file, "png");
    writer.setQuality(0);  // the smallest file: PNG takes it as the strongest compression
    return writer.write(indexed);
}

}  // namespace vantori_app
