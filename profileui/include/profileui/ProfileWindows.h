// 工具 → 仪表配置…: the meter profile dialog, made when first opened and made again in a new
// language, and the stored choice of profile applied when the window starts.
#pragma once

#include <QObject>
#include <functional>
#include <optional>

#include "protocol/MeterProfile.h"
#include "protocol/TransactionTracker.h"

class QAction;
class QMenu;
class QWidget;

namespace profileui {

class ProfileDialog;

// What the profile dialog may ask of the main window. It fills it in before it is made.
struct ProfileLink {
    // `profile` reads every reply from now on.
    std::function<void(const vantori::MeterProfile&)> apply;
    // The profile in force.
    std::function<const vantori::MeterProfile&()> inForce;
    // The last reply the window judged (a new profile may start from it); unset or nullopt:
    // none yet.
    std::function<std::optional<vantori::Transaction>()> lastReply;
};

class ProfileWindows : public QObject {
    Q_OBJECT
  public:
    // `window` is the dialog's parent: closing it closes the dialog.
    ProfileWindows(ProfileLink link, QWidget* window);
    ~ProfileWindows() override;

    // The stored choice applied; one that no longer reads leaves the generic profile in force
    // and the choice with it, and says so once in a message box naming the file and the fault.
    void ApplyStored();

    // Adds 仪表配置… to `tools`.
    void AddMenuEntry(QMenu* tools);
    // The entry's text, and the dialog made again in the language now installed.
    void Retranslate();

    QAction* ProfilesAction() const { return m_action; }
    void OpenProfiles();
    // nullptr until first opened.
    ProfileDialog* Dialog() const { return m_dialog; }

  private:
    ProfileLink m_link;
    QWidget* m_window;
    QAction* m_action = nullptr;
    ProfileDialog* m_dialog = nullptr;
};

}  // namespace profileui
