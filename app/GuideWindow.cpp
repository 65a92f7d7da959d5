#include "app/GuideWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include "dialogkit/MessageBox.h"

namespace vantori_app {

QStringList GuideFolders() {
#ifdef _WIN32
    // Installed on Windows, the guide is in docs\ beside vantori.exe.
    QStringList folders{QDir::cleanPath(QCoreApplication::applicationDirPath() + "/docs")};
#else
    QStringList folders{
        QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../share/vantori")};
#endif
#ifdef VANTORI_SOURCE_DIR
    // A build tree runs the program from beside its sources: the guide is read where it is
    // written.
    folders.append(QDir::cleanPath(QStringLiteral(VANTORI_SOURCE_DIR "/docs")));
#endif
    return folders;
}

QString GuideFileName(vantori::Language language) {
    return language == vantori::Language::English ? QStringLiteral("guide.en.md")
                                                  : QStringLiteral("guide.zh.md");
}

QString FindGuide(const QStringList& folders, vantori::Language language) {
    for (const QString& folder : folders) {
        const QFileInfo file(QDir(folder).filePath(GuideFileName(language)));
        if (file.isFile() && file.isReadable())
            return file.absoluteFilePath();
    }
    return {};
}

GuideWindow::GuideWindow(QWidget* owner) : QTextBrowser(owner) {
    setWindowFlag(Qt::Window);
    setObjectName(QStringLiteral("guideWindow"));
    setOpenExternalLinks(true);
    // Wide enough for the pictures of the side windows (about 1000 pixels).
    resize(1060, 760);
}

bool GuideWindow::ShowGuide(vantori::Language language, const QStringList& folders) {
    const QString file = FindGuide(folders, language);
    if (file.isEmpty()) {
        QStringList looked;
        for (const QString& folder : folders)
            looked.append(QDir(folder).filePath(GuideFileName(language)));
        dialogkit::MessageBox(parentWidget(),
                              tr("找不到用户手册。查找过：\n%1").arg(looked.join(u'\n')), {},
                              dialogkit::MbButtons::Ok, dialogkit::MbIcon::Warning);
        return false;
    }
    m_file = file;
    // Pictures are named relative to the file (guide/NAME.png), as the browser resolves them.
    setSource(QUrl::fromLocalFile(file), QTextDocument::MarkdownResource);
    setWindowTitle(tr("用户手册"));
    setAccessibleName(windowTitle());
    show();
    raise();
    activateWindow();
    return true;
}

}  // namespace vantori_app
