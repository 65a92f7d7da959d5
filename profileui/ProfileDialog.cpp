#include "profileui/ProfileDialog.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialogkit/FileDialog.h"
#include "dialogkit/MessageBox.h"
#include "profileui/ProfileEditor.h"
#include "profileui/ProfileStore.h"

namespace profileui {

namespace {
// The sample profiles that come with the program, in samples\ beside vantori.exe on Windows;
// empty where there is no such folder (the dialog then starts where the system starts it).
QString SampleFolder() {
    const QFileInfo folder(QCoreApplication::applicationDirPath() + QStringLiteral("/samples"));
    return folder.isDir() ? folder.absoluteFilePath() : QString();
}
}  // namespace

ProfileDialog::ProfileDialog(const ProfileLink& link, QWidget* parent)
    : QDialog(parent), m_link(link) {
    setWindowTitle(tr("仪表配置"));
    setModal(false);

    m_list = new QListWidget;
    m_list->setObjectName(QStringLiteral("profileList"));
    m_list->setAccessibleName(tr("仪表配置"));
    auto* listLabel = new QLabel(tr("配置(&L)："));
    listLabel->setBuddy(m_list);
    m_import = new QPushButton(tr("导入(&I)…"));
    m_export = new QPushButton(tr("导出(&E)…"));
    m_delete = new QPushButton(tr("删除(&D)"));
    auto* fileButtons = new QHBoxLayout;
    for (QPushButton* button : {m_import, m_export, m_delete})
        fileButtons->addWidget(button);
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

    connect(m_import, &QPushButton::clicked, this, &ProfileDialog::Import);
    connect(m_export, &QPushButton::clicked, this, &ProfileDialog::Export);
    connect(m_delete, &QPushButton::clicked, this, &ProfileDialog::Delete);
    connect(m_apply, &QPushButton::clicked, this, &ProfileDialog::Apply);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    Fill(ProfileStore::Chosen());
    // Connected after the first fill: opening the dialog changes nothing in force.
    connect(m_list, &QListWidget::currentRowChanged, this, &ProfileDialog::Choose);
    resize(900, 560);
}

QString ProfileDialog::ChosenKey() const {
    const QListWidgetItem* item = m_list->currentItem();
    return item ? item->data(Qt::UserRole).toString() : QLatin1String(kGenericKey);
}

void ProfileDialog::Fill(const QString& key) {
    const QSignalBlocker quiet(m_list);
    m_list->clear();
    auto* builtIn = new QListWidgetItem(tr("通用配置（VARNO 布局为假设）"), m_list);
    builtIn->setData(Qt::UserRole, QLatin1String(kGenericKey));
    for (const QString& file : ProfileStore::Files()) {
        const StoredProfile stored = ProfileStore::Read(file);
        const QString name =
            stored.profile ? QString::fromStdString(stored.profile->name) : tr("（无法读取）");
        auto* item = new QListWidgetItem(QStringLiteral("%1 — %2").arg(name, file), m_list);
        item->setData(Qt::UserRole, file);
        item->setToolTip(stored.profile ? ProfileStore::PathOf(file) : stored.error);
    }
    int row = 0;
    for (int i = 0; i < m_list->count(); ++i) {
        if (m_list->item(i)->data(Qt::UserRole).toString() == key)
            row = i;
    }
    m_list->setCurrentRow(row);
    const QString shown = ChosenKey();
    const StoredProfile stored = ProfileStore::Read(shown);
    m_editor->SetProfile(stored.profile ? *stored.profile : m_link.inForce());
    const bool generic = shown == QLatin1String(kGenericKey);
    m_editor->SetEditable(!generic);
    m_delete->setEnabled(!generic);
    m_apply->setEnabled(!generic);
}

void ProfileDialog::Choose() {
    const QString key = ChosenKey();
    const StoredProfile stored = ProfileStore::Read(key);
    if (!stored.profile) {
        // The file changed under us: the profile in force stays, and the list says why.
        Warn(stored.error);
        Fill(key);
        return;
    }
    ProfileStore::SetChosen(key);
    m_link.apply(*stored.profile);
    Fill(key);
}

void ProfileDialog::Import() {
    const dialogkit::FileDialogAnswer answer = dialogkit::GetOpenFileName(
        this, tr("导入仪表配置"), SampleFolder(), {tr("仪表配置 (*.toml)"), tr("所有文件 (*)")});
    if (answer.path.isEmpty())
        return;
    QString error;
    const std::optional<QString> file = ProfileStore::Import(answer.path, &error);
    if (!file) {
        Warn(tr("无法导入仪表配置：\n%1").arg(error));
        return;
    }
    const StoredProfile stored = ProfileStore::Read(*file);
    ProfileStore::SetChosen(*file);
    m_link.apply(*stored.profile);
    Fill(*file);
}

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

void ProfileDialog::Delete() {
    const QString key = ChosenKey();
    if (key == QLatin1String(kGenericKey))
        return;
    if (dialogkit::MessageBox(this, tr("删除仪表配置 %1？").arg(key), {},
                              dialogkit::MbButtons::OkCancel,
                              dialogkit::MbIcon::Question) != dialogkit::kIdOk)
        return;
    if (!ProfileStore::Remove(key)) {
        Warn(tr("无法删除 %1。").arg(ProfileStore::PathOf(key)));
        return;
    }
    ProfileStore::SetChosen(QLatin1String(kGenericKey));
    m_link.apply(vantori::GenericProfile());
    Fill(QLatin1String(kGenericKey));
}

void ProfileDialog::Apply() {
    const QString key = ChosenKey();
    if (key == QLatin1String(kGenericKey))
        return;
    const vantori::MeterProfile profile = m_editor->Profile();
    if (const auto fault = vantori::ProfileFault(profile)) {
        Warn(tr("仪表配置有误：%1").arg(QString::fromStdString(*fault)));
        return;
    }
    const QString error = ProfileStore::Write(profile, ProfileStore::PathOf(key));
    if (!error.isEmpty()) {
        Warn(tr("无法保存仪表配置：\n%1").arg(error));
        return;
    }
    m_link.apply(profile);
    Fill(key);
}

void ProfileDialog::Warn(const QString& text) {
    dialogkit::MessageBox(this, text, {}, dialogkit::MbButtons::Ok, dialogkit::MbIcon::Warning);
}

}  // namespace profileui
