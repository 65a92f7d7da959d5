#include "app/VantoriApp.h"

#include <QCoreApplication>
#include <QStringList>

#include <QApplication>
#include <QFont>
#include <QFontDatabase>

#include "app/VantoriDlg.h"
#include "dialogkit/CursorRest.h"
#include "dialogkit/MessageBox.h"

namespace vantori_app {

namespace {
void InstallFontSubstitutions() {
    // The window names Windows faces. Where a face is missing (Linux, Wine), WenQuanYi Zen Hei
    // renders Simplified Chinese whatever the locale, and any monospaced face stands in for
    // Courier New; where it exists (Windows), the window keeps it.
    const QStringList chinese{QStringLiteral("WenQuanYi Zen Hei")};
    const auto substitute = [](const QString& face, const QStringList& others) {
        if (!QFontDatabase::hasFamily(face))
            QFont::insertSubstitutions(face, others);
    };
    for (const char* face : {"微软雅黑", "黑体", "宋体", "MS Shell Dlg"}) {
        substitute(QString::fromUtf8(face), chinese);
    }
    substitute(QStringLiteral("Courier New"),
               {QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono"),
                QStringLiteral("WenQuanYi Zen Hei Mono")});
}

}  // namespace

void CVantoriApp::SetUpApplication() {
    // Settings live in ~/.config/Vantori/Vantori.conf, on Windows in the registry under
    // HKEY_CURRENT_USER\Software\Vantori\Vantori.
    QCoreApplication::setOrganizationName(QString::fromLatin1(kAppName));
    QCoreApplication::setApplicationName(QString::fromLatin1(kAppName));
    dialogkit::SetApplicationName(QString::fromLatin1(kAppName));
    InstallFontSubstitutions();
    InstallLanguage(vantori::Language::Chinese);
}

bool CVantoriApp::InitInstance() {
    dialogkit::CursorRest cursor;
    CVantoriDlg dlg;
    // A device the system does not list (a pseudo-terminal, a symlink) can still be chosen.
    dlg.SetCommandLinePort(m_strPort);
    dlg.Create();
    dlg.SetLanguage(m_language.value_or(StoredLanguage()));
    dlg.DoModal();
    return false;
}

}  // namespace vantori_app
