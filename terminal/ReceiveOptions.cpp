// How the receive box shows data: timestamps at line starts, sent frames among the received
// ones, and the line end a text send carries. Each choice is remembered.
#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QSettings>

#include "app/VantoriDlg.h"

namespace vantori_app {

namespace {
const QString kTimestampsKey = QStringLiteral("receive/timestamps");
const QString kShowSentKey = QStringLiteral("receive/showSent");
const QString kLineEndingKey = QStringLiteral("send/lineEnding");
// Runs parallel to vantori::kLineEndings: the same index has to mean the same line end in both.
// These words are what the settings hold, not the enum's numbers.
const char* const kLineEndingCodes[] = {"none", "cr", "lf", "crlf"};
}  // namespace

void CVantoriDlg::AddReceiveOptionMenuEntries() {
    m_menuView->addSeparator();
    m_actTimestamps = m_menuView->addAction(QString());
    m_actTimestamps->setCheckable(true);
    // toggled also fires when the code changes the check mark, which is how the stored choice
    // below reaches the formatter. The connection therefore has to come before setChecked.
    connect(m_actTimestamps, &QAction::toggled, this, &CVantoriDlg::SetTimestamps);
    m_actShowSent = m_menuView->addAction(QString());
    m_actShowSent->setCheckable(true);
    connect(m_actShowSent, &QAction::toggled, this, &CVantoriDlg::SetShowSent);
    m_menuLineEnding = m_menuView->addMenu(QString());
    auto* group = new QActionGroup(m_menuLineEnding);
    group->setExclusive(true);
    for (size_t i = 0; i < std::size(vantori::kLineEndings); ++i) {
        QAction* action = m_menuLineEnding->addAction(QString());
        action->setCheckable(true);
        group->addAction(action);
        // A copy for each round, so each action's handler keeps its own line end.
        const vantori::LineEnding ending = vantori::kLineEndings[i];
        // triggered does not fire on setChecked, so restoring the choice below writes nothing to
        // the settings, and m_lineEnding has to be set there by hand.
        connect(action, &QAction::triggered, this, [this, ending] { SetLineEnding(ending); });
        m_actLineEndings[i] = action;
    }
    // The stored choices; every one is off (none) when nothing is stored.
    QSettings settings;
    // A stored true runs SetTimestamps, which writes the same value back. A stored false changes
    // nothing and emits no signal, so the stamper keeps the state it started with.
    m_actTimestamps->setChecked(settings.value(kTimestampsKey, false).toBool());
    m_actShowSent->setChecked(settings.value(kShowSentKey, false).toBool());
    const QString code = settings.value(kLineEndingKey).toString();
    // A missing or unknown code matches no entry in the loop and leaves None.
    vantori::LineEnding stored = vantori::LineEnding::None;
    for (size_t i = 0; i < std::size(kLineEndingCodes); ++i) {
        if (code == QLatin1String(kLineEndingCodes[i]))
            stored = vantori::kLineEndings[i];
    }
    m_lineEnding = stored;
    // LineEndingAction returns null for a value outside kLineEndings, so None has to be in that
    // table.
    LineEndingAction(stored)->setChecked(true);
}

void CVantoriDlg::RetranslateReceiveOptionMenuEntries() {
    m_actTimestamps->setText(tr("时间戳(&M)"));
    m_actShowSent->setText(tr("显示发送数据(&D)"));
    m_menuLineEnding->setTitle(tr("文本发送的行尾(&E)"));
    // In the order of kLineEndings, since the index picks the action. Only the first name is
    // translated.
    const QString names[] = {tr("无"), QStringLiteral("CR (\\r)"), QStringLiteral("LF (\\n)"),
                             QStringLiteral("CR LF (\\r\\n)")};
    for (size_t i = 0; i < std::size(names); ++i)
        m_actLineEndings[i]->setText(names[i]);
}

QAction* CVantoriDlg::LineEndingAction(vantori::LineEnding ending) const {
    for (size_t i = 0; i < std::size(vantori::kLineEndings); ++i) {
        if (vantori::kLineEndings[i] == ending)
            return m_actLineEndings[i];
    }
    return nullptr;
}

void CVantoriDlg::SetTimestamps(bool on) {
    QSettings().setValue(kTimestampsKey, on);
    m_receiveFormatter.Stamper().SetTimestamps(on);
}

// The marks apply to both directions: while sent frames are shown, received lines carry an arrow
// as well, so the two can be told apart.
void CVantoriDlg::SetShowSent(bool on) {
    QSettings().setValue(kShowSentKey, on);
    m_bShowSent = on;
    m_receiveFormatter.Stamper().SetMarks(on);
}

// The loop finds the code to store by the value's place in the table; the member then takes effect
// for later sends.
void CVantoriDlg::SetLineEnding(vantori::LineEnding ending) {
    for (size_t i = 0; i < std::size(vantori::kLineEndings); ++i) {
        if (vantori::kLineEndings[i] == ending)
            QSettings().setValue(kLineEndingKey, QLatin1String(kLineEndingCodes[i]));
    }
    m_lineEnding = ending;
}

QMenu* CVantoriDlg::CreateReceiveContextMenu() {
    return m_editReceive.CreateFullContextMenu();
}

void CVantoriDlg::AddReceiveContextEntries(QMenu* menu) {
    // The window's own actions: the same state, shortcuts and texts as in the menu bar.
    menu->addSeparator();
    // Adding an existing action does not hand it to the menu, so the window's actions outlive this
    // menu. The clear entry is created by the menu and goes with it, so its text is translated
    // afresh each time.
    menu->addAction(m_actTimestamps);
    menu->addAction(m_actSaveData);
    QAction* clear = menu->addAction(tr("清除显示"));
    connect(clear, &QAction::triggered, this, &CVantoriDlg::OnBnClickedClearDisplay);
}

}  // namespace vantori_app
