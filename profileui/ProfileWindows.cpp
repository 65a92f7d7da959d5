#include "profileui/ProfileWindows.h"

#include <QAction>
#include <QMenu>

#include "dialogkit/MessageBox.h"
#include "profileui/ProfileDialog.h"
#include "profileui/ProfileStore.h"

namespace profileui {

ProfileWindows::ProfileWindows(ProfileLink link, QWidget* window)
    : m_link(std::move(link)), m_window(window) {}

ProfileWindows::~ProfileWindows() {
    delete m_dialog;
}

void ProfileWindows::ApplyStored() {
    const QString key = ProfileStore::Chosen();
    const StoredProfile stored = ProfileStore::Read(key);
    if (stored.profile) {
        m_link.apply(*stored.profile);
        return;
    }
    // Told once: the choice goes back to the generic profile, which is in force already.
    ProfileStore::SetChosen(QLatin1String(kGenericKey));
    m_link.apply(vantori::GenericProfile());
    dialogkit::MessageBox(
        m_window,
        tr("仪表配置 %1 无法读取，现用通用配置。\n%2").arg(ProfileStore::PathOf(key), stored.error),
        {}, dialogkit::MbButtons::Ok, dialogkit::MbIcon::Warning);
}

void ProfileWindows::AddMenuEntry(QMenu* tools) {
    m_action = tools->addAction(QString());
    connect(m_action, &QAction::triggered, this, &ProfileWindows::OpenProfiles);
    Retranslate();
}

void ProfileWindows::Retranslate() {
    if (m_action)
        m_action->setText(tr("仪表配置(&M)…"));
    // The dialog takes its texts when it is made: made again, and shown again if it was.
    if (m_dialog) {
        const bool shown = m_dialog->isVisible();
        m_dialog->deleteLater();
        m_dialog = nullptr;
        if (shown)
            OpenProfiles();
    }
}

void ProfileWindows::OpenProfiles() {
    if (!m_dialog)
        m_dialog = new ProfileDialog(m_link, m_window);
    m_dialog->show();
    m_dialog->raise();
    m_dialog->activateWindow();
}

}  // namespace profileui
