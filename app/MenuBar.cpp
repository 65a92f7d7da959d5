// The menu bar above the template: 文件 / 查看 / 工具 / 语言 / 帮助. Each menu is built by one
// function; later work adds its entries through FileMenu(), ViewMenu() and ToolsMenu().
#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>

#include "app/VantoriApp.h"
#include "app/VantoriDlg.h"
#include "dialogkit/MessageBox.h"

namespace vantori_app {

namespace {
const QString kLanguageKey = QStringLiteral("language");
}  // namespace

QString LanguageCode(vantori::Language language) {
    return language == vantori::Language::English ? QStringLiteral("en") : QStringLiteral("zh");
}

std::optional<vantori::Language> LanguageFromCode(const QString& code) {
    if (code == QLatin1String("en")) {
        return vantori::Language::English;
    }
    if (code == QLatin1String("zh")) {
        return vantori::Language::Chinese;
    }
    return std::nullopt;
}

vantori::Language StoredLanguage() {
    return LanguageFromCode(QSettings().value(kLanguageKey).toString())
        .value_or(vantori::Language::Chinese);
}

void StoreLanguage(vantori::Language language) {
    QSettings().setValue(kLanguageKey, LanguageCode(language));
}

QMenuBar* CVantoriDlg::CreateMenuBar() {
    auto* bar = new QMenuBar(this);
    bar->setObjectName(QStringLiteral("menuBar"));
    // Inside the window on every platform, so the window's height is the same everywhere.
    bar->setNativeMenuBar(false);
    m_menuFile = bar->addMenu(QString());
    m_menuView = bar->addMenu(QString());
    m_menuTools = bar->addMenu(QString());
    m_menuLanguage = bar->addMenu(QString());
    m_menuHelp = bar->addMenu(QString());
    AddDataFileMenuEntries();
    AddFileMenuEntries();
    AddTransactionsMenuEntry();
    AddReceiveOptionMenuEntries();
    AddToolsMenuEntries();
    AddLanguageMenuEntries();
    AddHelpMenuEntries();
    RetranslateMenus();
    return bar;
}

void CVantoriDlg::AddFileMenuEntries() {
    m_actExit = m_menuFile->addAction(QString());
    m_actExit->setShortcut(QKeySequence::Quit);
    // As the close box: OnClose decides.
    connect(m_actExit, &QAction::triggered, this, &QWidget::close);
}

void CVantoriDlg::AddToolsMenuEntries() {
    // Each entry clicks its button, so it does exactly what the button does and nothing
    // while the button is disabled.
    m_actSend = m_menuTools->addAction(QString());
    m_actSend->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
    connect(m_actSend, &QAction::triggered, &m_btnSend, &QAbstractButton::click);
    m_actGetInfo = m_menuTools->addAction(QString());
    m_actGetInfo->setShortcut(QKeySequence(Qt::Key_F5));
    connect(m_actGetInfo, &QAction::triggered, &m_btnGetInfo, &QAbstractButton::click);
    m_menuTools->addSeparator();
    AddDiscoveryMenuEntry();
    AddReplyTimeoutMenu();
}

void CVantoriDlg::AddLanguageMenuEntries() {
    auto* group = new QActionGroup(this);
    group->setExclusive(true);
    // Each language is named in itself, so a user finds their own whatever is shown now.
    m_actChinese = m_menuLanguage->addAction(QStringLiteral("中文"));
    m_actEnglish = m_menuLanguage->addAction(QStringLiteral("English"));
    for (QAction* action : {m_actChinese, m_actEnglish}) {
        action->setCheckable(true);
        group->addAction(action);
    }
    m_actChinese->setChecked(true);
    connect(m_actChinese, &QAction::triggered, this,
            [this] { ChooseLanguage(vantori::Language::Chinese); });
    connect(m_actEnglish, &QAction::triggered, this,
            [this] { ChooseLanguage(vantori::Language::English); });
}

void CVantoriDlg::AddHelpMenuEntries() {
    m_actAbout = m_menuHelp->addAction(QString());
    connect(m_actAbout, &QAction::triggered, this, &CVantoriDlg::ShowAbout);
}

void CVantoriDlg::RetranslateMenus() {
    m_menuFile->setTitle(tr("文件(&F)"));
    m_menuView->setTitle(tr("查看(&V)"));
    m_menuTools->setTitle(tr("工具(&T)"));
    m_menuLanguage->setTitle(tr("语言(&L)"));
    m_menuHelp->setTitle(tr("帮助(&H)"));
    m_actExit->setText(tr("退出(&X)"));
    m_actSend->setText(tr("发送(&S)"));
    m_actGetInfo->setText(tr("获取信息(&I)"));
    RetranslateDataFileMenuEntries();
    RetranslateReceiveOptionMenuEntries();
    RetranslateDiscoveryMenuEntry();
    RetranslateTransactionsMenuEntry();
    RetranslateReplyTimeoutMenu();
    m_actAbout->setText(tr("关于 %1(&A)").arg(QString::fromLatin1(kAppName)));
}

void CVantoriDlg::HideEmptyMenus() {
    for (QMenu* menu : {m_menuFile, m_menuView, m_menuTools, m_menuLanguage, m_menuHelp}) {
        menu->menuAction()->setVisible(!menu->actions().isEmpty());
    }
}

void CVantoriDlg::ChooseLanguage(vantori::Language language) {
    StoreLanguage(language);
    SetLanguage(language);
}

QString CVantoriDlg::AboutText() const {
    return tr("%1 %2\n串口数字面板表的终端与命令面板。\n%3\nQt %4")
        .arg(QString::fromLatin1(kAppName), QStringLiteral(VANTORI_VERSION), LicenceLine(),
             QString::fromLatin1(qVersion()));
}

QString CVantoriDlg::LicenceLine() const {
    return tr("本程序基于 Qt 6，Qt 按 GNU LGPL v3 许可使用。");
}

void CVantoriDlg::ShowAbout() {
    dialogkit::MessageBox(this, AboutText(), tr("关于 %1").arg(QString::fromLatin1(kAppName)),
                          dialogkit::MbButtons::Ok, dialogkit::MbIcon::Information);
}

void CVantoriDlg::OnOK() {
    // Enter in a box that does not take it must not close the window: the port, the received
    // text and everything typed would go with it. The close box and 文件 → 退出 close.
}

void CVantoriDlg::OnCancel() {
    // Esc closes menus, pop-ups and dialogs, which take it first; the main window stays.
}

void CVantoriDlg::OnClose() {
    StopCapture();  // flushed and closed before the window goes
    EndDialog(QDialog::Rejected);
}

}  // namespace vantori_app
