/*
 * Shows the file and folder choosers, or hands the request to an installed hook instead. The three
 * public calls each pack their arguments into a request for Ask, the one place that decides
 * between hook and QFileDialog.
 */
#include "dialogkit/FileDialog.h"

#include <QFileDialog>
#include <algorithm>

namespace dialogkit {

namespace {
// A static inside the function is made on first use, so a hook can be set even during static
// initialization.
FileDialogHook& FileHook() {
    static FileDialogHook hook;
    return hook;
}

FileDialogAnswer Ask(QWidget* parent, const FileDialogRequest& request) {
    if (FileHook())
        return FileHook()(request);
    // The first filter is preselected; with no filters this is an empty string.
    QString selected = request.filters.value(0);
    const QString filter = request.filters.join(QStringLiteral(";;"));
    FileDialogAnswer answer;
    if (request.kind == FileDialogKind::Folder) {
        answer.path = QFileDialog::getExistingDirectory(parent, request.caption, request.folder);
        return answer;
    }
    answer.path = request.kind == FileDialogKind::Save
                      ? QFileDialog::getSaveFileName(parent, request.caption, request.folder,
                                                     filter, &selected)
                      : QFileDialog::getOpenFileName(parent, request.caption, request.folder,
                                                     filter, &selected);
    // A filter not in the list gives indexOf -1, which becomes 0, the same index as the first
    // filter.
    answer.filter = std::max(0, static_cast<int>(request.filters.indexOf(selected)));
    return answer;
}
}  // namespace

void SetFileDialogHook(FileDialogHook hook) {
    FileHook() = std::move(hook);
}

FileDialogAnswer GetSaveFileName(QWidget* parent, const QString& caption, const QString& folder,
                                 const QStringList& filters) {
    return Ask(parent, {FileDialogKind::Save, caption, folder, filters});
}

FileDialogAnswer GetOpenFileName(QWidget* parent, const QString& caption, const QString& folder,
                                 const QStringList& filters) {
    return Ask(parent, {FileDialogKind::Open, caption, folder, filters});
}

FileDialogAnswer GetExistingFolder(QWidget* parent, const QString& caption, const QString& folder) {
    return Ask(parent, {FileDialogKind::Folder, caption, folder, {}});
}

}  // namespace dialogkit
