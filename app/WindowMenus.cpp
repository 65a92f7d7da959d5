/*
 * Builds the window's menu bar, keeps its texts in the current language and remembers the receive
 * and send options between runs. The constructor makes five untitled menus, the Add methods fill
 * them, Retranslate supplies the texts, and HideEmptyMenus then hides what stayed empty. Choices
 * reach the window through the functions and buttons in MenuLink, so this class needs to know
 * nothing of the dialog itself. Options are stored with QSettings, which depends on the
 * organisation and application names being set beforehand.
 */
#include "app/WindowMenus.h"

#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QWidget>

#include "app/GuideWindow.h"
#include "app/VantoriApp.h"
#include "dialogkit/MessageBox.h"
#include "version/Version.h"

namespace vantori_app {

namespace {
// These key texts are what is on the user's disk: changing one makes the program forget the choice
// stored under the old name.
const QString kTimestampsKey = QStringLiteral("receive/timestamps");
const QString kShowSentKey = QStringLiteral("receive/showSent");
const QString kLineEndingKey = QStringLiteral("send/lineEnding");
// Entry i is the stored code for vantori::kLineEndings[i]. This list, kLineEndings and the names
// in Retranslate must keep the same order and length; index 3, for example, is "crlf" here and CR
// LF in the menu.
const char* const kLineEndingCodes[] = {"none", "cr", "lf", "crlf"};
}  // namespace

// The link is moved into m_link, so later code must use the member and not the emptied parameter.
// The bar is a child of the window, which deletes it.
WindowMenus::WindowMenus(MenuLink link, QWidget* window)
    : m_link(std::move(link)), m_window(window) {
    m_bar = new QMenuBar(window);
    m_bar->setObjectName(QStringLiteral("menuBar"));
    // Inside the window on every platform, so the window's height is the same everywhere.
    m_bar->setNativeMenuBar(false);
    // The order of these calls is the order of the menus on the bar. The titles stay empty until
    // Retranslate runs.
    m_menuFile = m_bar->addMenu(QString());
    m_menuView = m_bar->addMenu(QString());
    m_menuTools = m_bar->addMenu(QString());
    m_menuLanguage = m_bar->addMenu(QString());
    m_menuHelp = m_bar->addMenu(QString());
}

void WindowMenus::AddExit() {
    m_actExit = m_menuFile->addAction(QString());
    // The platform's own quit key, where it has one.
    m_actExit->setShortcut(QKeySequence::Quit);
    // As the close box: the window's OnClose decides.
    connect(m_actExit, &QAction::triggered, m_window, &QWidget::close);
}

void WindowMenus::AddSendEntries() {
    // Each entry clicks its button, so it does exactly what the button does and nothing
    // while the button is disabled.
    m_actSend = m_menuTools->addAction(QString());
    // Key_Return is the main Enter key; the one on the keypad is Qt::Key_Enter and does not match
    // this shortcut.
    m_actSend->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
    connect(m_actSend, &QAction::triggered, m_link.sendButton, &QAbstractButton::click);
    m_actGetInfo = m_menuTools->addAction(QString());
    m_actGetInfo->setShortcut(QKeySequence(Qt::Key_F5));
    connect(m_actGetInfo, &QAction::triggered, m_link.getInfoButton, &QAbstractButton::click);
    // Sets these two apart from whatever is added to the tools menu after them.
    m_menuTools->addSeparator();
}

void WindowMenus::AddLanguagesAndHelp() {
    auto* group = new QActionGroup(this);
    group->setExclusive(true);
    // Each language is named in itself, so a user finds their own whatever is shown now.
    m_actChinese = m_menuLanguage->addAction(QStringLiteral("中文"));
    m_actEnglish = m_menuLanguage->addAction(QStringLiteral("English"));
    for (QAction* action : {m_actChinese, m_actEnglish}) {
        action->setCheckable(true);
        group->addAction(action);
    }
    // Chinese matches the language installed at start. The entries are connected to triggered,
    // which setChecked does not emit, so ticking one from code never calls chooseLanguage.
    m_actChinese->setChecked(true);
    connect(m_actChinese, &QAction::triggered, this,
            [this] { m_link.chooseLanguage(vantori::Language::Chinese); });
    connect(m_actEnglish, &QAction::triggered, this,
            [this] { m_link.chooseLanguage(vantori::Language::English); });
    m_actGuide = m_menuHelp->addAction(QString());
    m_actGuide->setShortcut(QKeySequence(Qt::Key_F1));
    connect(m_actGuide, &QAction::triggered, this, &WindowMenus::ShowGuide);
    m_actAbout = m_menuHelp->addAction(QString());
    connect(m_actAbout, &QAction::triggered, this, &WindowMenus::ShowAbout);
}

// Every value other than English gives the Chinese entry, so the result is null only before
// AddLanguagesAndHelp has run.
QAction* WindowMenus::LanguageAction(vantori::Language language) const {
    return language == vantori::Language::English ? m_actEnglish : m_actChinese;
}

void WindowMenus::AddReceiveOptions() {
    m_menuView->addSeparator();
    m_actTimestamps = m_menuView->addAction(QString());
    m_actTimestamps->setCheckable(true);
    // Connected to toggled, and before the stored value is applied below: a stored true then runs
    // SetTimestamps and so reaches the window. A stored false changes nothing and emits nothing,
    // so the window must itself start with the option off. The same holds for SetShowSent.
    connect(m_actTimestamps, &QAction::toggled, this, &WindowMenus::SetTimestamps);
    m_actShowSent = m_menuView->addAction(QString());
    m_actShowSent->setCheckable(true);
    connect(m_actShowSent, &QAction::toggled, this, &WindowMenus::SetShowSent);
    m_menuLineEnding = m_menuView->addMenu(QString());
    auto* group = new QActionGroup(m_menuLineEnding);
    group->setExclusive(true);
    for (size_t i = 0; i < std::size(vantori::kLineEndings); ++i) {
        QAction* action = m_menuLineEnding->addAction(QString());
        action->setCheckable(true);
        group->addAction(action);
        // The lambda takes its own copy of the ending, since the loop variable is long gone when
        // the user picks the entry.
        const vantori::LineEnding ending = vantori::kLineEndings[i];
        connect(action, &QAction::triggered, this, [this, ending] { SetLineEnding(ending); });
        m_actLineEndings[i] = action;
    }
    // The stored choices; every one is off (none) when nothing is stored.
    QSettings settings;
    m_actTimestamps->setChecked(settings.value(kTimestampsKey, false).toBool());
    m_actShowSent->setChecked(settings.value(kShowSentKey, false).toBool());
    // A missing key reads as an empty string, which matches no code and leaves None, as does an
    // unknown text. A stored "lf" matches at i = 2 and gives kLineEndings[2].
    const QString code = settings.value(kLineEndingKey).toString();
    vantori::LineEnding stored = vantori::LineEnding::None;
    for (size_t i = 0; i < std::size(kLineEndingCodes); ++i) {
        if (code == QLatin1String(kLineEndingCodes[i]))
            stored = vantori::kLineEndings[i];
    }
    m_lineEnding = stored;
    // Only ticks the entry: its action listens to triggered, so nothing is written back, and
    // m_lineEnding has to be set by hand above. The result is used unchecked, so None must stay in
    // kLineEndings.
    LineEndingAction(stored)->setChecked(true);
}

QAction* WindowMenus::LineEndingAction(vantori::LineEnding ending) const {
    for (size_t i = 0; i < std::size(vantori::kLineEndings); ++i) {
        if (vantori::kLineEndings[i] == ending)
            return m_actLineEndings[i];
    }
    return nullptr;
}

// Runs for a change by the user and for the stored value applied at start; in the second case it
// just writes the same value again.
void WindowMenus::SetTimestamps(bool on) {
    QSettings().setValue(kTimestampsKey, on);
    m_link.timestamps(on);
}

void WindowMenus::SetShowSent(bool on) {
    QSettings().setValue(kShowSentKey, on);
    // Set before the window is told, so code called from there already sees the new state.
    m_bShowSent = on;
    m_link.showSent(on);
}

// Calls nothing in the link: the new ending is just kept in m_lineEnding until it is asked for. An
// ending outside kLineEndings would be kept too, but not stored.
void WindowMenus::SetLineEnding(vantori::LineEnding ending) {
    for (size_t i = 0; i < std::size(vantori::kLineEndings); ++i) {
        if (vantori::kLineEndings[i] == ending)
            QSettings().setValue(kLineEndingKey, QLatin1String(kLineEndingCodes[i]));
    }
    m_lineEnding = ending;
}

// Needed once after the Add methods, as their actions start without text, and again after each
// change of language. m_link.language() must already give the new language by then, because an
// open guide is reloaded with it. The letter after & is the Alt key and should differ within one
// menu.
void WindowMenus::Retranslate() {
    m_menuFile->setTitle(tr("文件(&F)"));
    m_menuView->setTitle(tr("查看(&V)"));
    m_menuTools->setTitle(tr("工具(&T)"));
    m_menuLanguage->setTitle(tr("语言(&L)"));
    m_menuHelp->setTitle(tr("帮助(&H)"));
    if (m_actExit)
        m_actExit->setText(tr("退出(&X)"));
    // Actions made by the same Add method share one test: m_actSend also stands for m_actGetInfo,
    // and m_actTimestamps for the other receive options. Creating one of them elsewhere would need
    // a test of its own.
    if (m_actSend) {
        m_actSend->setText(tr("发送(&S)"));
        m_actGetInfo->setText(tr("获取信息(&I)"));
    }
    if (m_actTimestamps) {
        m_actTimestamps->setText(tr("时间戳(&M)"));
        m_actShowSent->setText(tr("显示发送数据(&D)"));
        m_menuLineEnding->setTitle(tr("文本发送的行尾(&E)"));
        // Built on each call so that tr() gives the current language; the other three names read
        // the same in both.
        const QString names[] = {tr("无"), QStringLiteral("CR (\\r)"), QStringLiteral("LF (\\n)"),
                                 QStringLiteral("CR LF (\\r\\n)")};
        for (size_t i = 0; i < std::size(names); ++i)
            m_actLineEndings[i]->setText(names[i]);
    }
    if (m_actAbout)
        m_actAbout->setText(tr("关于 %1(&A)").arg(QString::fromLatin1(kAppName)));
    if (m_actGuide)
        m_actGuide->setText(tr("用户手册(&G)"));
    // An open guide follows the window into the other language.
    if (m_guide && m_guide->isVisible())
        m_guide->ShowGuide(m_link.language());
}

// Sets visibility both ways, so a further call shows a menu that has been filled since. A
// separator counts as an action, so a menu holding just a separator is not hidden.
void WindowMenus::HideEmptyMenus() {
    for (QMenu* menu : {m_menuFile, m_menuView, m_menuTools, m_menuLanguage, m_menuHelp}) {
        menu->menuAction()->setVisible(!menu->actions().isEmpty());
    }
}

// The four values go in with one arg() call, which replaces all markers in a single pass, so a
// percent sign inside a value is not taken for a marker. qVersion() gives the Qt version running
// now, not the one compiled against.
QString WindowMenus::AboutText() const {
    return tr("%1 %2\n串口数字面板表的终端与命令面板。\n%3\nQt %4")
        .arg(QString::fromLatin1(kAppName), QString::fromUtf8(vantori::VersionText()),
             tr("本程序是自由软件，按 GNU 通用公共许可证第 3 版或（由您选择）任何更新版本"
                "（GPL-3.0-or-later）发布，不提供任何担保；许可证全文随程序提供。"
                "本程序基于 Qt 6：Qt Charts 按 GPL v3 许可使用，其余 Qt 模块按 GNU LGPL v3。"),
             QString::fromLatin1(qVersion()));
}

// The guide window is made at its first use and then used again; each call passes the current
// language.
void WindowMenus::ShowGuide() {
    if (!m_guide)
        m_guide = new GuideWindow(m_window);
    m_guide->ShowGuide(m_link.language());
}

void WindowMenus::ShowAbout() {
    dialogkit::MessageBox(m_window, AboutText(), tr("关于 %1").arg(QString::fromLatin1(kAppName)),
                          dialogkit::MbButtons::Ok, dialogkit::MbIcon::Information);
}

}  // namespace vantori_app
