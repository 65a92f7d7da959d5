// Replies judged: every request the window sends is paired with what comes back, and the
// verdict shows in the status bar's first pane for a few seconds, in words. A change of
// address the meter accepted moves the address box along; a search says who answered.
#include <QActionGroup>
#include <QMenu>
#include <QSettings>
#include <algorithm>

#include "app/TextBytes.h"
#include "app/VantoriDlg.h"
#include "dialogkit/StatusBar.h"
#include "protocol/Address.h"
#include "protocol/TransactionFacts.h"

namespace vantori_app {

namespace {
// Timeouts and silences are decided no later than this after they fall due.
constexpr int kTrackerTickMs = 20;
// The label of a search's probes: their verdicts are judged after the search may have ended.
constexpr std::string_view kSearchProbe = "search";
const char* const kReplyTimeoutKey = "replies/timeout_ms";
constexpr int kDefaultReplyTimeoutMs = 1000;
}  // namespace

int StoredReplyTimeoutMs() {
    bool ok = false;
    const int ms = QSettings().value(kReplyTimeoutKey).toInt(&ok);
    // A value edited by hand to something the menu cannot show is not taken.
    const bool offered =
        std::find(std::begin(kReplyTimeoutChoicesMs), std::end(kReplyTimeoutChoicesMs), ms) !=
        std::end(kReplyTimeoutChoicesMs);
    return ok && offered ? ms : kDefaultReplyTimeoutMs;
}

void CVantoriDlg::AddReplyTimeoutMenu() {
    m_menuReplyTimeout = m_menuTools->addMenu(QString());
    auto* group = new QActionGroup(m_menuReplyTimeout);
    group->setExclusive(true);
    const int stored = StoredReplyTimeoutMs();
    for (const int ms : kReplyTimeoutChoicesMs) {
        QAction* action = m_menuReplyTimeout->addAction(QStringLiteral("%1 ms").arg(ms));
        action->setCheckable(true);
        action->setChecked(ms == stored);
        action->setData(ms);
        group->addAction(action);
        connect(action, &QAction::triggered, this, [this, ms] {
            QSettings().setValue(kReplyTimeoutKey, ms);
            SetReplyTimeout(ms);
        });
    }
    SetReplyTimeout(stored);
}

void CVantoriDlg::RetranslateReplyTimeoutMenu() {
    m_menuReplyTimeout->setTitle(tr("应答超时(&R)"));
}

QAction* CVantoriDlg::ReplyTimeoutAction(int ms) const {
    for (QAction* action : m_menuReplyTimeout->actions()) {
        if (action->data().toInt() == ms)
            return action;
    }
    return nullptr;
}

void CVantoriDlg::SetReplyTimeout(int ms) {
    // In force at once: a request under way is judged against the new wait.
    m_tracker.SetTimeout(std::chrono::milliseconds(ms));
}

vantori::TrackerTime CVantoriDlg::TrackerNow() const {
    return vantori::TrackerTime{m_trackerClock.nsecsElapsed() / 1000};
}

void CVantoriDlg::TrackSent(std::span<const uint8_t> bytes) {
    if (!vantori::IsWholeFrame(bytes, Mode()))
        return;
    m_tracker.OnSent(bytes, Mode(), TrackerNow(),
                     m_search.IsScanning() ? kSearchProbe : std::string_view{});
    TakeTransactions();
    if (!m_trackerTick.isActive())
        m_trackerTick.start(kTrackerTickMs);
}

void CVantoriDlg::TrackReceived(std::span<const uint8_t> bytes) {
    if (bytes.empty())
        return;
    m_tracker.OnReceived(bytes, TrackerNow());
    TakeTransactions();
    // Bytes nobody asked for need no clock: the next byte, frame or tick judges them, so a
    // terminal that only receives wakes up no more often than before.
    if (m_tracker.Outstanding() && !m_trackerTick.isActive())
        m_trackerTick.start(kTrackerTickMs);
}

void CVantoriDlg::OnTrackerTick() {
    m_tracker.OnTick(TrackerNow());
    TakeTransactions();
    // Nothing awaited: no reason to wake up until the next frame.
    if (!m_tracker.Outstanding())
        m_trackerTick.stop();
}

void CVantoriDlg::TakeTransactions() {
    for (const vantori::Transaction& t : m_tracker.TakeCompleted()) {
        LogTransaction(t);
        if (t.label == kSearchProbe) {
            // A search probes every address: only who answered is news, told when it ends.
            if (const auto from = vantori::ReplyAddress(t);
                from && std::find(m_searchAnswered.begin(), m_searchAnswered.end(), *from) ==
                            m_searchAnswered.end()) {
                m_searchAnswered.push_back(*from);
            }
            continue;
        }
        // Bytes nobody asked for are what a terminal mostly receives: no verdict to show.
        if (t.verdict == vantori::Verdict::Unsolicited)
            continue;
        if (const auto moved = vantori::AddressChangedBy(t)) {
            // The meter now listens at the new address: the next command must go there.
            m_byAddress = *moved;
            m_strAddress = FromAscii(vantori::FormatDeviceAddress(t.mode, *moved));
            m_editAddress.setText(m_strAddress);
        }
        QString words = QString::fromStdString(vantori::VerdictText(t, m_language));
        if (t.toLastByte)
            words += tr(" · %1 ms").arg(t.toLastByte->count() / 1000);
        m_strLastVerdict = words;
        if (m_wndStatusBar) {
            m_wndStatusBar->SetPaneText(0, words);
            m_verdictShown.start(kVerdictShownMs);
        }
    }
}

void CVantoriDlg::ShowSearchOutcome() {
    QStringList found;
    for (uint8_t a : m_searchAnswered)
        found << FromAscii(vantori::FormatDeviceAddress(Mode(), a));
    m_strLastVerdict = found.isEmpty() ? tr("搜索结束：没有设备应答")
                                       : tr("搜索结束：应答地址 %1").arg(found.join(u' '));
    if (m_wndStatusBar) {
        m_wndStatusBar->SetPaneText(0, m_strLastVerdict);
        m_verdictShown.start(2 * kVerdictShownMs);
    }
}

}  // namespace vantori_app
