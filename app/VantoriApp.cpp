#include "app/VantoriApp.h"

#include <QCoreApplication>
#include <QStringList>

#include <QApplication>
#include <QFont>

#include "app/VantoriDlg.h"
#include "dialogkit/MessageBox.h"

namespace vantori_app {

namespace {
void InstallFontSubstitutions() {
    // The window names Windows faces; WenQuanYi Zen Hei renders Simplified Chinese whatever
    // the locale, and any monospaced face stands in for Courier New.
    const QStringList chinese{QStringLiteral("WenQuanYi Zen Hei")};
    for (const char* face : {"微软雅黑", "黑体", "宋体", "MS Shell Dlg"}) {
        QFont::insertSubstitutions(QString::fromUtf8(face), chinese);
    }
    QFont::insertSubstitutions(
        QStringLiteral("Courier New"),
        {QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono"),
         QStringLiteral("WenQuanYi Zen Hei Mono")});
}

}  // namespace

void CVantoriApp::SetUpApplication() {
    // Settings live in ~/.config/Vantori/Vantori.conf.
    QCoreApplication::setOrganizationName(QString::fromLatin1(kAppName));
    QCoreApplication::setApplicationName(QString::fromLatin1(kAppName));
    dialogkit::SetApplicationName(QString::fromLatin1(kAppName));
    InstallFontSubstitutions();
    InstallLanguage(vantori::Language::Chinese);
}

bool CVantoriApp::InitInstance() {
    CVantoriDlg dlg;
    // A device the system does not list (a pseudo-terminal, a symlink) can still be chosen.
    dlg.SetCommandLinePort(m_strPort);
    dlg.Create();
    dlg.SetLanguage(m_language.value_or(StoredLanguage()));
    dlg.DoModal();
    return false;
}

}  // namespace vantori_app
