// The meter profile dialog: the list of profiles (the built-in generic one and those kept in
// the data folder), import, export and delete beside it, and the chosen profile's editor.
// Choosing one in the list puts it in force and remembers the choice; 应用 puts the edited
// profile in force and saves its file, once ProfileFault finds nothing wrong.
#pragma once

#include <QDialog>

#include "profileui/ProfileWindows.h"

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
    QPushButton* ImportButton() const { return m_import; }
    QPushButton* ExportButton() const { return m_export; }
    QPushButton* DeleteButton() const { return m_delete; }
    QPushButton* ApplyButton() const { return m_apply; }
    // The chosen profile's key: "generic" or its file's name.
    QString ChosenKey() const;

    void Import();
    void Export();
    void Delete();
    void Apply();

  private:
    // The list filled again from the folder, `key` chosen.
    void Fill(const QString& key);
    void Choose();
    void Warn(const QString& text);

    ProfileLink m_link;
    QListWidget* m_list;
    ProfileEditor* m_editor;
    QPushButton* m_import;
    QPushButton* m_export;
    QPushButton* m_delete;
    QPushButton* m_apply;
};

}  // namespace profileui
