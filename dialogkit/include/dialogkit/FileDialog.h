// Every file dialog of the program goes through these functions, so that a test can answer
// it without anything being shown (as message boxes through MessageBox()).
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace dialogkit {

enum class FileDialogKind { Save, Open, Folder };

struct FileDialogRequest {
    FileDialogKind kind = FileDialogKind::Open;
    QString caption;
    QString folder;       // where the dialog starts
    QStringList filters;  // "Text (*.txt)", in the order shown
};

struct FileDialogAnswer {
    QString path;    // empty: cancelled
    int filter = 0;  // index into the request's filters of the one chosen
};

// With a hook installed, the functions below hand it the request and return its answer
// instead of showing a dialog. An empty hook restores real dialogs.
using FileDialogHook = std::function<FileDialogAnswer(const FileDialogRequest&)>;
void SetFileDialogHook(FileDialogHook hook);

// Modal dialogs asking for a file to write or to read.
FileDialogAnswer GetSaveFileName(QWidget* parent, const QString& caption, const QString& folder,
                                 const QStringList& filters);
FileDialogAnswer GetOpenFileName(QWidget* parent, const QString& caption, const QString& folder,
                                 const QStringList& filters);
// A modal dialog asking for a folder that exists.
FileDialogAnswer GetExistingFolder(QWidget* parent, const QString& caption, const QString& folder);

}  // namespace dialogkit
