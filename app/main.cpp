// vantori: the main window. `--screenshot FILE` saves a picture of the window at start and
// exits (for the documentation).
#include <QApplication>
#include <QPixmap>

#include "app/VantoriApp.h"
#include "app/VantoriDlg.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    vantori_app::CVantoriApp::SetUpApplication();

    const QStringList args = QCoreApplication::arguments();
    if (const qsizetype at = args.indexOf(QStringLiteral("--screenshot"));
        at >= 0 && at + 1 < args.size()) {
        vantori_app::CVantoriDlg dlg;
        dlg.Create();
        dlg.show();
        QApplication::processEvents();
        return dlg.grab().save(args.at(at + 1)) ? 0 : 1;
    }

    vantori_app::CVantoriApp theApp;
    theApp.InitInstance();
    return 0;
}
