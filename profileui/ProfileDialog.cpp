/*
 * Lets the user look through, create, import, export, change and apply meter profiles, with the
 * list on the left and an editor of the selected profile on the right. Fill rebuilds both sides
 * from ProfileStore and records what they show in m_shownKey and m_shown. EditsMayGo compares the
 * editor with m_shown, so that selecting, adding, renaming or importing can ask before edits are
 * lost. New, copied, renamed and imported profiles go into the store first and come back through
 * Fill. Edits reach the stored file, and then the program through m_link.apply, in Apply.
 */
#include "profileui/ProfileDialog.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialogkit/FileDialog.h"
#include "dialogkit/FileFaultText.h"
#include "dialogkit/MessageBox.h"
#include "dialogkit/TextInput.h"
#include "profileui/ProfileEditor.h"
#include "profileui/ProfileStore.h"
#include "protocol/ProfileDraft.h"

namespace profileui {

// `link` must bring inForce and apply, which are called without a check; lastReply may be empty,
// and its menu entry is then disabled. Widgets made here without a parent get one when their
// layout joins `layout`, which belongs to the dialog.
ProfileDialog::ProfileDialog(const ProfileLink& link, QWidget* parent)
    : QDialog(parent), m_link(link) {
    setWindowTitle(tr("仪表配置"));
    setModal(false);

    m_list = new QListWidget;
    m_list->setObjectName(QStringLiteral("profileList"));
    m_list->setAccessibleName(tr("仪表配置"));
    auto* listLabel = new QLabel(tr("配置(&L)："));
    listLabel->setBuddy(m_list);
    m_new = new QPushButton(tr("新建(&N)"));
    auto* newMenu = new QMenu(m_new);
    m_fromGeneric = newMenu->addAction(tr("从通用配置(&G)"));
    m_fromReply = newMenu->addAction(tr("从最后的应答(&R)"));
    m_new->setMenu(newMenu);
    m_copy = new QPushButton(tr("复制(&C)"));
    m_rename = new QPushButton(tr("重命名(&M)…"));
    m_import = new QPushButton(tr("导入(&I)…"));
    m_export = new QPushButton(tr("导出(&E)…"));
    m_delete = new QPushButton(tr("删除(&D)"));
    auto* fileButtons = new QGridLayout;
    int place = 0;
    for (QPushButton* button : {m_new, m_copy, m_rename, m_import, m_export, m_delete}) {
        // Rows of three, filled from the left: m_export, at place 4, lands in row 4 / 3 = 1,
        // column 4 % 3 = 1.
        fileButtons->addWidget(button, place / 3, place % 3);
        ++place;
    }
    auto* left = new QVBoxLayout;
    left->addWidget(listLabel);
    left->addWidget(m_list);
    left->addLayout(fileButtons);

    m_editor = new ProfileEditor(this);
    auto* buttons = new QDialogButtonBox;
    m_apply = buttons->addButton(tr("应用(&A)"), QDialogButtonBox::ApplyRole);
    QPushButton* close = buttons->addButton(tr("关闭"), QDialogButtonBox::RejectRole);
    auto* right = new QVBoxLayout;
    right->addWidget(m_editor);
    right->addWidget(buttons);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(right, 3);

    connect(m_fromGeneric, &QAction::triggered, this, &ProfileDialog::NewFromGeneric);
    connect(m_fromReply, &QAction::triggered, this, &ProfileDialog::NewFromReply);
    // Judged each time the menu opens, since a reply can arrive while the dialog, which is not
    // modal, stays open. lastReply is tested before it is called because it may be empty.
    connect(newMenu, &QMenu::aboutToShow, this, [this] {
        m_fromReply->setEnabled(m_link.lastReply && m_link.lastReply().has_value());
    });
    connect(m_copy, &QPushButton::clicked, this, &ProfileDialog::Copy);
    connect(m_rename, &QPushButton::clicked, this, &ProfileDialog::Rename);
    connect(m_import, &QPushButton::clicked, this, &ProfileDialog::Import);
    connect(m_export, &QPushButton::clicked, this, &ProfileDialog::Export);
    connect(m_delete, &QPushButton::clicked, this, &ProfileDialog::Delete);
    connect(m_apply, &QPushButton::clicked, this, &ProfileDialog::Apply);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    // Select is connected after this first fill, so filling the list cannot set off a question
    // about edits.
    Fill(ProfileStore::Chosen());
    connect(m_list, &QListWidget::currentRowChanged, this, &ProfileDialog::Select);
    resize(900, 560);
}

// The key comes from the row's user data, as the caption is made for reading. With no current row
// the answer is the generic key, so callers get a key that stands for a profile.
QString ProfileDialog::ChosenKey() const {
    const QListWidgetItem* item = m_list->currentItem();
    return item ? item->data(Qt::UserRole).toString() : QLatin1String(kGenericKey);
}

// Rebuilds the list, selects the row of `key` and loads its profile, dropping whatever the editor
// held; callers must have settled unapplied edits first. It is also how the dialog catches up
// after a stored file is added, written or removed.
void ProfileDialog::Fill(const QString& key) {
    // clear() and setCurrentRow would otherwise emit currentRowChanged and run Select in the
    // middle of the rebuild, while m_shownKey still names the former profile.
    const QSignalBlocker quiet(m_list);
    m_list->clear();
    auto* builtIn = new QListWidgetItem(tr("通用配置（VARNO 布局为假设）"), m_list);
    builtIn->setData(Qt::UserRole, QLatin1String(kGenericKey));
    // The samples that came with the program: shown and applied as they are, copied to be
    // changed.
    for (const ProfileStore::Sample& sample : ProfileStore::Samples()) {
        auto* item = new QListWidgetItem(
            tr("示例：%1").arg(QString::fromStdString(sample.profile.name)), m_list);
        item->setData(Qt::UserRole, sample.key);
        item->setToolTip(sample.path);
    }
    for (const QString& file : ProfileStore::Files()) {
        const StoredProfile stored = ProfileStore::Read(file);
        // A file that cannot be read keeps its row, with the error as its tool tip, so that it can
        // still be found and deleted.
        const QString name =
            stored.profile ? QString::fromStdString(stored.profile->name) : tr("（无法读取）");
        auto* item = new QListWidgetItem(QStringLiteral("%1 — %2").arg(name, file), m_list);
        item->setData(Qt::UserRole, file);
        item->setToolTip(stored.profile ? ProfileStore::PathOf(file) : stored.error);
    }
    // Row 0 is the built-in profile, so a key that is no longer listed falls back to it.
    int row = 0;
    for (int i = 0; i < m_list->count(); ++i) {
        if (m_list->item(i)->data(Qt::UserRole).toString() == key)
            row = i;
    }
    m_list->setCurrentRow(row);
    // Taken from the row and not from `key`, which may have had no row: Select compares against
    // m_shownKey, so it must name what is really selected.
    m_shownKey = ChosenKey();
    const StoredProfile stored = ProfileStore::Read(m_shownKey);
    // An unreadable file has nothing to show, so the profile in force fills the editor, which
    // SetEditable then locks.
    m_shown = stored.profile ? *stored.profile : m_link.inForce();
    m_editor->SetProfile(m_shown);
    // The editor's own reading of what it shows: an untouched profile compares equal to it.
    m_shown = m_editor->Profile();
    // The built-in profile and the samples are the program's: only shown, applied or copied.
    const bool generic =
        m_shownKey == QLatin1String(kGenericKey) || ProfileStore::IsSample(m_shownKey);
    // Must follow SetProfile, because SetEditable changes the check box cells of the rows that
    // exist at that moment. Deleting needs no readable profile, just a file of the user's own, so
    // its button has the looser condition.
    m_editor->SetEditable(!generic && stored.profile);
    m_delete->setEnabled(!generic);
    m_rename->setEnabled(!generic && stored.profile);
    m_export->setEnabled(stored.profile.has_value());
    m_copy->setEnabled(stored.profile.has_value());
    m_apply->setEnabled(stored.profile.has_value());
}

// True when the editor still equals m_shown or the user agrees to lose the changes. It resets
// nothing itself: until a Fill reloads the editor the edits stay, and the next action asks again.
bool ProfileDialog::EditsMayGo() {
    if (m_editor->Profile() == m_shown)
        return true;
    return dialogkit::MessageBox(
               this, tr("仪表配置“%1”有未应用的修改。放弃这些修改吗？").arg(m_shownKey), {},
               dialogkit::MbButtons::OkCancel, dialogkit::MbIcon::Question) == dialogkit::kIdOk;
}

// The list has already moved when this runs, so ChosenKey gives the new profile while m_shownKey
// still names the one in the editor.
void ProfileDialog::Select() {
    const QString key = ChosenKey();
    if (key == m_shownKey)
        return;
    if (!EditsMayGo()) {
        // Back to the profile whose edits stay.
        const QSignalBlocker quiet(m_list);
        for (int i = 0; i < m_list->count(); ++i) {
            if (m_list->item(i)->data(Qt::UserRole).toString() == m_shownKey)
                m_list->setCurrentRow(i);
        }
        return;
    }
    const StoredProfile stored = ProfileStore::Read(key);
    if (!stored.profile)
        Warn(stored.error);  // the file changed under us: the list says why, nothing in force
    // Fill reads the file again and rebuilds the whole list; if the file is gone, the built-in
    // profile ends up selected.
    Fill(key);
}

// The common end of the New and Copy actions. The question comes before Add, so that a user who
// keeps the edits gets no new file. The stored profile is selected but not put in force; that
// waits for Apply.
bool ProfileDialog::Keep(const vantori::MeterProfile& profile) {
    if (!EditsMayGo())
        return false;
    QString error;
    const std::optional<QString> file = ProfileStore::Add(profile, &error);
    if (!file) {
        Warn(tr("无法保存仪表配置：\n%1").arg(error));
        return false;
    }
    Fill(*file);
    return true;
}

void ProfileDialog::NewFromGeneric() {
    vantori::MeterProfile profile = vantori::GenericProfile();
    profile.name = tr("新配置").toStdString();
    Keep(profile);
}

// The reply is fetched anew, as the menu entry was enabled from an earlier look. No reply, and a
// reply that yields no draft, end in the same warning.
void ProfileDialog::NewFromReply() {
    const std::optional<vantori::Transaction> reply =
        m_link.lastReply ? m_link.lastReply() : std::nullopt;
    const auto draft =
        reply ? vantori::ProfileFromReply(*reply, tr("新配置").toStdString()) : std::nullopt;
    if (!draft) {
        Warn(tr("最后的应答没有可读的数据（需要有效的寄存器读取、扫描数据或获取信息应答）。"));
        return;
    }
    Keep(*draft);
}

// Copies what the store holds, not what the editor shows: unapplied edits are no part of the copy,
// and Keep asks before dropping them. This is the way to a changeable version of a sample.
void ProfileDialog::Copy() {
    const StoredProfile stored = ProfileStore::Read(ChosenKey());
    if (!stored.profile) {
        Warn(stored.error);
        return;
    }
    vantori::MeterProfile copy = *stored.profile;
    copy.name = tr("%1 副本").arg(QString::fromStdString(copy.name)).toStdString();
    Keep(copy);
}

void ProfileDialog::Rename() {
    const QString key = ChosenKey();
    const StoredProfile stored = ProfileStore::Read(key);
    // EditsMayGo stands last so that the question appears only when the profile can be renamed.
    // The stored profile is the one renamed, so unapplied edits have to be given up.
    if (key == QLatin1String(kGenericKey) || ProfileStore::IsSample(key) || !stored.profile ||
        !EditsMayGo())
        return;
    const std::optional<QString> typed = dialogkit::GetText(
        this, tr("重命名仪表配置"), tr("新名称："), QString::fromStdString(stored.profile->name));
    if (!typed || typed->trimmed().isEmpty() ||
        typed->trimmed().toStdString() == stored.profile->name)
        return;
    vantori::MeterProfile renamed = *stored.profile;
    renamed.name = typed->trimmed().toStdString();
    QString error;
    // The new file is added before the old one is removed, so a failed save leaves the old profile
    // in place.
    const std::optional<QString> file = ProfileStore::Add(renamed, &error);
    if (!file) {
        Warn(tr("无法保存仪表配置：\n%1").arg(error));
        return;
    }
    ProfileStore::Remove(key);
    // The choice follows the file; what is in force reads the same fields under the new name.
    if (ProfileStore::Chosen() == key) {
        ProfileStore::SetChosen(*file);
        m_link.apply(renamed);
    }
    Fill(*file);
}

void ProfileDialog::Import() {
    // Asked before the file is picked, since a successful import replaces the editor's contents.
    if (!EditsMayGo())
        return;
    const dialogkit::FileDialogAnswer answer =
        dialogkit::GetOpenFileName(this, tr("导入仪表配置"), ProfileStore::SampleFolder(),
                                   {tr("仪表配置 (*.toml)"), tr("所有文件 (*)")});
    if (answer.path.isEmpty())
        return;
    QString error;
    const std::optional<QString> file = ProfileStore::Import(answer.path, &error);
    if (!file) {
        Warn(tr("无法导入仪表配置：\n%1").arg(error));
        return;
    }
    Fill(*file);
}

// Writes what the store holds, so unapplied edits are left out. The editor and the list stay as
// they are, hence no question about edits.
void ProfileDialog::Export() {
    const StoredProfile stored = ProfileStore::Read(ChosenKey());
    if (!stored.profile) {
        Warn(stored.error);
        return;
    }
    const dialogkit::FileDialogAnswer answer =
        dialogkit::GetSaveFileName(this, tr("导出仪表配置"), QString(), {tr("仪表配置 (*.toml)")});
    if (answer.path.isEmpty())
        return;
    const QString error = ProfileStore::Write(*stored.profile, answer.path);
    if (!error.isEmpty())
        Warn(tr("无法导出仪表配置：\n%1").arg(error));
}

// An unreadable file can be deleted too, as just its key is needed. The confirmation here also
// covers unapplied edits, which go with the file.
void ProfileDialog::Delete() {
    const QString key = ChosenKey();
    if (key == QLatin1String(kGenericKey) || ProfileStore::IsSample(key))
        return;
    if (dialogkit::MessageBox(this, tr("删除仪表配置 %1？").arg(key), {},
                              dialogkit::MbButtons::OkCancel,
                              dialogkit::MbIcon::Question) != dialogkit::kIdOk)
        return;
    if (!ProfileStore::Remove(key)) {
        Warn(tr("无法删除 %1。").arg(ProfileStore::PathOf(key)));
        return;
    }
    // The profile in force goes with its file: the generic one takes its place.
    if (ProfileStore::Chosen() == key) {
        ProfileStore::SetChosen(QLatin1String(kGenericKey));
        m_link.apply(vantori::GenericProfile());
    }
    Fill(QLatin1String(kGenericKey));
}

void ProfileDialog::Apply() {
    const QString key = ChosenKey();
    // These have no file to write, so the stored profile is applied directly and the editor is not
    // read.
    if (key == QLatin1String(kGenericKey) || ProfileStore::IsSample(key)) {
        const StoredProfile stored = ProfileStore::Read(key);
        if (!stored.profile) {
            Warn(stored.error);
            return;
        }
        ProfileStore::SetChosen(key);
        m_link.apply(*stored.profile);
        return;
    }
    // Checked, saved, then put in force, in that order: a faulty profile or a failed write returns
    // with the edits still in the editor and the former profile still in force.
    const vantori::MeterProfile profile = m_editor->Profile();
    if (const auto fault = vantori::ProfileProblem(profile)) {
        Warn(tr("仪表配置有误：%1").arg(dialogkit::FileFaultWhat(*fault)));
        return;
    }
    const QString error = ProfileStore::Write(profile, ProfileStore::PathOf(key));
    if (!error.isEmpty()) {
        Warn(tr("无法保存仪表配置：\n%1").arg(error));
        return;
    }
    ProfileStore::SetChosen(key);
    m_link.apply(profile);
    // Makes the applied state the new m_shown, so it no longer counts as edited, and brings a
    // changed name into the list.
    Fill(key);
}

void ProfileDialog::Warn(const QString& text) {
    dialogkit::MessageBox(this, text, {}, dialogkit::MbButtons::Ok, dialogkit::MbIcon::Warning);
}

}  // namespace profileui
