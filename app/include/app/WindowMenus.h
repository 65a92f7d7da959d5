// The main window's menu bar: 文件 / 查看 / 工具 / 语言 / 帮助. It holds the menus other parts add
// their entries to, and the entries of its own: 退出, 发送 and 获取信息 (each clicks its button),
// the receive options of 查看 (时间戳, 显示发送数据, 文本发送的行尾; remembered), the languages,
// 用户手册 (F1) and 关于.
#pragma once

#include <QObject>
#include <QString>
#include <functional>

#include "protocol/LineEnding.h"
#include "protocol/TransactionTracker.h"

class QAbstractButton;
class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace vantori_app {

class GuideWindow;

// What the menus may ask of the window. It fills it in before the menus are made.
struct MenuLink {
    QAbstractButton* sendButton = nullptr;     // 工具 → 发送 clicks it
    QAbstractButton* getInfoButton = nullptr;  // 工具 → 获取信息 clicks it
    // 语言: the choice, to be remembered and shown.
    std::function<void(vantori::Language)> chooseLanguage;
    // The language the window shows: the guide's.
    std::function<vantori::Language()> language;
    // 查看 → 时间戳 and 显示发送数据 switched (also once at start, from the stored choice).
    std::function<void(bool)> timestamps;
    std::function<void(bool)> showSent;
};

class WindowMenus : public QObject {
    Q_OBJECT
  public:
    // The bar and its five menus in `window`, each empty but for the entries of its own.
    WindowMenus(MenuLink link, QWidget* window);

    QMenuBar* Bar() const { return m_bar; }
    QMenu* FileMenu() const { return m_menuFile; }
    QMenu* ViewMenu() const { return m_menuView; }
    QMenu* ToolsMenu() const { return m_menuTools; }
    QMenu* LanguageMenu() const { return m_menuLanguage; }
    QMenu* HelpMenu() const { return m_menuHelp; }

    // The entries of its own, each added after what other parts added to its menu before.
    void AddExit();              // 文件 → 退出: closes the window as its close box does
    void AddReceiveOptions();    // 查看: the receive options, at their stored state
    void AddSendEntries();       // 工具 → 发送 (Ctrl+Return), 获取信息 (F5), a separator
    void AddLanguagesAndHelp();  // 语言, 帮助 → 用户手册 (F1) and 关于

    QAction* ExitAction() const { return m_actExit; }
    QAction* AboutAction() const { return m_actAbout; }
    QAction* GuideAction() const { return m_actGuide; }
    // The guide's window once 用户手册 opened it; null before.
    GuideWindow* Guide() const { return m_guide; }
    QAction* SendAction() const { return m_actSend; }
    QAction* GetInfoAction() const { return m_actGetInfo; }
    QAction* TimestampsAction() const { return m_actTimestamps; }
    QAction* ShowSentAction() const { return m_actShowSent; }
    QAction* LineEndingAction(vantori::LineEnding ending) const;
    QAction* LanguageAction(vantori::Language language) const;

    // The line end a text send carries (查看 → 文本发送的行尾).
    vantori::LineEnding SendLineEnding() const { return m_lineEnding; }
    // Whether sent frames show among the received data (查看 → 显示发送数据).
    bool ShowSent() const { return m_bShowSent; }

    // The 帮助 → 关于 text: name and version, the licence line, the Qt version in use.
    QString AboutText() const;
    // Every text of its own in the language now installed.
    void Retranslate();
    // Menus nothing was added to stay hidden.
    void HideEmptyMenus();

  private:
    void SetTimestamps(bool on);
    void SetShowSent(bool on);
    void SetLineEnding(vantori::LineEnding ending);
    void ShowAbout();
    void ShowGuide();

    MenuLink m_link;
    QWidget* m_window;
    QMenuBar* m_bar = nullptr;
    QMenu* m_menuFile = nullptr;
    QMenu* m_menuView = nullptr;
    QMenu* m_menuTools = nullptr;
    QMenu* m_menuLanguage = nullptr;
    QMenu* m_menuHelp = nullptr;
    QAction* m_actExit = nullptr;
    QAction* m_actSend = nullptr;
    QAction* m_actGetInfo = nullptr;
    QAction* m_actChinese = nullptr;
    QAction* m_actEnglish = nullptr;
    QAction* m_actAbout = nullptr;
    QAction* m_actGuide = nullptr;
    GuideWindow* m_guide = nullptr;  // a child of the window, made when first asked for
    QAction* m_actTimestamps = nullptr;
    QAction* m_actShowSent = nullptr;
    QMenu* m_menuLineEnding = nullptr;
    QAction* m_actLineEndings[4] = {};
    vantori::LineEnding m_lineEnding = vantori::LineEnding::None;
    bool m_bShowSent = false;
};

}  // namespace vantori_app
