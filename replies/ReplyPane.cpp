#include "replies/ReplyPane.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QSettings>
#include <QStringList>
#include <algorithm>

#include "protocol/Address.h"
#include "protocol/TransactionFacts.h"
#include "session/PortSession.h"

namespace replies {

namespace {
// The label of a search's probes: their verdicts are judged after the search may have ended.
constexpr std::string_view kSearchProbe = "search";
const char* const kReplyTimeoutKey = "replies/timeout_ms";
constexpr int kDefaultReplyTimeoutMs = 1000;

QString AddressText(vantori::InterfaceMode mode, uint8_t address) {
    return QString::fromStdString(vantori::FormatDeviceAddress(mode, address));
}

// The stored reply timeout; the default when none is stored or the stored one is no choice.
int StoredReplyTimeoutMs() {
    bool ok = false;
    const int ms = QSettings().value(kReplyTimeoutKey).toInt(&ok);
    // A value edited by hand to something the menu cannot show is not taken.
    const bool offered =
        std::find(std::begin(kReplyTimeoutChoicesMs), std::end(kReplyTimeoutChoicesMs), ms) !=
        std::end(kReplyTimeoutChoicesMs);
    return ok && offered ? ms : kDefaultReplyTimeoutMs;
}
}  // namespace

ReplyPane::ReplyPane(PaneLink link, session::PortSession& session, QObject* parent)
    : QObject(parent), m_link(std::move(link)), m_session(session) {
    m_session.SetRequestContext([this] {
        return session::RequestContext{m_link.mode(),
                                       m_link.searching() ? kSearchProbe : std::string_view{}};
    });
    connect(&m_session, &session::PortSession::judged, this, &ReplyPane::OnJudged);
    m_shown.setSingleShot(true);
    connect(&m_shown, &QTimer::timeout, this, [this] { m_link.restorePane(); });
    SetReplyTimeout(StoredReplyTimeoutMs());
}

void ReplyPane::AddTimeoutMenu(QMenu* tools) {
    m_menuTimeout = tools->addMenu(QString());
    auto* group = new QActionGroup(m_menuTimeout);
    group->setExclusive(true);
    // The stored choice, in force since the pane was made.
    const auto stored = static_cast<int>(ReplyTimeout().count());
    for (const int ms : kReplyTimeoutChoicesMs) {
        QAction* action = m_menuTimeout->addAction(QStringLiteral("%1 ms").arg(ms));
        action->setCheckable(true);
        action->setChecked(ms == stored);
        action->setData(ms);
        group->addAction(action);
        connect(action, &QAction::triggered, this, [this, ms] {
            QSettings().setValue(kReplyTimeoutKey, ms);
            SetReplyTimeout(ms);
        });
    }
    Retranslate();
}

void ReplyPane::Retranslate() {
    if (m_menuTimeout)
        m_menuTimeout->setTitle(tr("应答超时(&R)"));
}

QAction* ReplyPane::ReplyTimeoutAction(int ms) const {
    for (QAction* action : m_menuTimeout->actions()) {
        if (action->data().toInt() == ms)
            return action;
    }
    return nullptr;
}

std::chrono::milliseconds ReplyPane::ReplyTimeout() const {
    return m_session.ReplyTimeout();
}

void ReplyPane::SetReplyTimeout(int ms) {
    // In force at once: a request under way is judged against the new wait.
    m_session.SetReplyTimeout(std::chrono::milliseconds(ms));
}

void ReplyPane::OnJudged(const vantori::Transaction& t) {
    m_link.judged(t);
    if (t.label == kSearchProbe) {
        // A search probes every address: only who answered is news, told when it ends.
        if (const auto from = vantori::ReplyAddress(t);
            from && std::find(m_searchAnswered.begin(), m_searchAnswered.end(), *from) ==
                        m_searchAnswered.end()) {
            m_searchAnswered.push_back(*from);
        }
        return;
    }
    // Bytes nobody asked for are what a terminal mostly receives: no verdict to show.
    if (t.verdict == vantori::Verdict::Unsolicited)
        return;
    m_link.answered(t);
    if (const auto moved = vantori::AddressChangedBy(t))
        m_link.addressMoved(t.mode, *moved);
    QString words = QString::fromStdString(vantori::VerdictText(t, m_link.language()));
    // A stream's later frame answers no request of its own: its pace is what tells.
    if (t.sincePrevious)
        words += tr(" · 间隔 %1 ms").arg(t.sincePrevious->count() / 1000);
    else if (t.toLastByte)
        words += tr(" · %1 ms").arg(t.toLastByte->count() / 1000);
    ShowNotice(words);
}

void ReplyPane::ShowSearchOutcome() {
    QStringList found;
    for (uint8_t a : m_searchAnswered)
        found << AddressText(m_link.mode(), a);
    const QString outcome = found.isEmpty() ? tr("搜索结束：没有设备应答")
                                            : tr("搜索结束：应答地址 %1").arg(found.join(u' '));
    ShowNotice(outcome, 2 * kNoticeMs);
    m_link.searchEnded(outcome);
}

void ReplyPane::ShowNotice(const QString& text, int ms) {
    if (m_link.showInPane(text))
        m_shown.start(ms);
}

}  // namespace replies
