// The meter profile dialog: the list of profiles (the built-in generic one and those kept in
// the data folder), 新建 (from the generic profile or from the last reply), 复制, 重命名, 导入,
// 导出 and 删除 beside it, and the chosen profile's editor. Choosing one in the list only shows
// it; 应用 puts it in force and remembers the choice, saving an edited kept profile first once
// ProfileFault finds nothing wrong. Unapplied edits are never dropped without asking.
#pragma once

#include <QDialog>

#include "profileui/ProfileWindows.h"

class QAction;
class QListWidget;
class QPushButton;

namespace profileui {

class ProfileEditor;

class ProfileDialog : public QDialog {
    Q_OBJECT
  public:
    ProfileDialog(const ProfileLink& link, QWidget* parent);

    QListWidget* List() const { return m_list; }
    ProfileEditor* Editor() const { return m_editor; }
    QPushButton* NewButton() const { return m_new; }
    QAction* NewFromGenericAction() const { return m_fromGeneric; }
    QAction* NewFromReplyAction() const { return m_fromReply; }
    QPushButton* CopyButton() const { return m_copy; }
    QPushButton* RenameButton() const { return m_rename; }
    QPushButton* ImportButton() const { return m_import; }
    QPushButton* ExportButton() const { return m_export; }
    QPushButton* DeleteButton() const { return m_delete; }
    QPushButton* ApplyButton() const { return m_apply; }
    // The key of the profile shown: "generic" or its file's name.
    QString ChosenKey() const;

    void NewFromGeneric();
    void NewFromReply();
    void Copy();
    void Rename();
    void Import();
    void Export();
    void Delete();
    void Apply();

  private:
    // The list filled again from the folder, `key` shown.
    void Fill(const QString& key);
    // The list's row changed: the profile there shown, unless edits of the one before are
    // kept.
    void Select();
    // Whether the editor's changes may go: none, or the user lets them go.
    bool EditsMayGo();
    // Keeps `profile` as a new file and shows it; false (with the reason told) when it could
    // not.
    bool Keep(const vantori::MeterProfile& profile);
    void Warn(const QString& text);

    ProfileLink m_link;
    QListWidget* m_list;
    ProfileEditor* m_editor;
    QPushButton* m_new;
    QAction* m_fromGeneric;
    QAction* m_fromReply;
    QPushButton* m_copy;
    QPushButton* m_rename;
    QPushButton* m_import;
    QPushButton* m_export;
    QPushButton* m_delete;
    QPushButton* m_apply;
    QString m_shownKey;             // the profile in the editor
    vantori::MeterProfile m_shown;  // as it was when shown or applied
};

}  // namespace profileui
