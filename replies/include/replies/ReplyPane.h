// The reply pane: every transaction of the window the port session's tracker judged (a whole
// request frame the window wrote, paired with the bytes that came back); the verdict is told in the
// status bar's first pane for a few seconds, in words, with its round trip (a stream's later frame:
// with the interval since the frame before, so labelled). A change of address the meter accepted is
// passed on; a search says who answered when it ends. 工具 → 应答超时 sets how long a request waits
// for its reply.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "protocol/InterfaceMode.h"
#include "protocol/TransactionTracker.h"

namespace session {
class PortSession;
}

class QAction;
class QMenu;

namespace replies {

// The reply timeouts 工具 → 应答超时 offers, in milliseconds; the stored choice is in force from
// the start, 1000 ms when none is stored or the stored one is no choice.
inline constexpr int kReplyTimeoutChoicesMs[] = {100, 200, 500, 1000, 2000, 5000};

// What the pane may ask of the window. The window fills it in before the pane is used.
struct PaneLink {
    // The interface mode in force.
    std::function<vantori::InterfaceMode()> mode;
    // Whether an address search runs (its probes are judged, but only who answered is told).
    std::function<bool()> searching;
    // Writes pane 0 of the status bar; false when the window has no status bar.
    std::function<bool(const QString&)> showInPane;
    // Gives pane 0 back to the protocol text.
    std::function<void()> restorePane;
    // The meter at the mode's `address` accepted a change to `moved`: the next command goes there.
    std::function<void(vantori::InterfaceMode mode, uint8_t moved)> addressMoved;
    // Every judged transaction, bytes nobody asked for included.
    std::function<void(const vantori::Transaction&)> judged;
    // A judged reply to a request the user made (no search probe, no bytes nobody asked for).
    std::function<void(const vantori::Transaction&)> answered;
    // How a search ended, in words.
    std::function<void(const QString&)> searchEnded;
    // The language verdict words are told in.
    std::function<vantori::Language()> language;
};

class ReplyPane : public QObject {
    Q_OBJECT
  public:
    // How long pane 0 tells a verdict or a notice before the protocol text comes back.
    static constexpr int kNoticeMs = 3000;

    // Judges what `session` judged, and gives it the mode and label of each request and the
    // reply timeout chosen; `session` outlives the pane.
    ReplyPane(PaneLink link, session::PortSession& session, QObject* parent);

    // Adds 工具 → 应答超时 to `tools`, the stored choice checked and in force.
    void AddTimeoutMenu(QMenu* tools);
    void Retranslate();
    QMenu* ReplyTimeoutMenu() const { return m_menuTimeout; }
    // The menu's entry for `ms`; nullptr when `ms` is no choice.
    QAction* ReplyTimeoutAction(int ms) const;
    // How long a request now waits for the first byte of its reply.
    std::chrono::milliseconds ReplyTimeout() const;

    // A search starts: who answers is gathered until ShowSearchOutcome.
    void SearchStarted() { m_searchAnswered.clear(); }
    // The addresses that answered the last search (or the one under way), in the order heard.
    const std::vector<uint8_t>& SearchAnswered() const { return m_searchAnswered; }
    // Pane 0 says how the search ended: which addresses answered, or that none did.
    void ShowSearchOutcome();
    // Pane 0 tells `text` for `ms`, then the protocol text comes back.
    void ShowNotice(const QString& text, int ms = kNoticeMs);

  private:
    void SetReplyTimeout(int ms);
    void OnJudged(const vantori::Transaction& t);

    PaneLink m_link;
    session::PortSession& m_session;
    QTimer m_shown;                         // gives pane 0 back to the protocol after a notice
    std::vector<uint8_t> m_searchAnswered;  // addresses that answered during the search
    QMenu* m_menuTimeout = nullptr;
};

}  // namespace replies
