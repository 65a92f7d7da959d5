// vantori: the main window. The command line is read before QApplication exists: --help,
// --version and a refused option print and end without a display.
#include <QApplication>
#include <QPixmap>
#include <cstdio>

#include "app/CommandLine.h"
#include "app/VantoriApp.h"
#include "app/VantoriDlg.h"

int main(int argc, char* argv[]) {
    const vantori_app::CommandLine options =
        vantori_app::ParseCommandLine(vantori_app::ArgumentsOf(argc, argv));
    if (options.exitCode) {
        std::fputs(options.out.toLocal8Bit().constData(), stdout);
        std::fputs(options.err.toLocal8Bit().constData(), stderr);
        return *options.exitCode;
    }

    QApplication app(argc, argv);
    vantori_app::CVantoriApp::SetUpApplication();

    if (!options.screenshot.isEmpty()) {
        vantori_app::CVantoriDlg dlg;
        dlg.Create();
        dlg.SetLanguage(options.language.value_or(vantori_app::StoredLanguage()));
        dlg.show();
        QApplication::processEvents();
        return dlg.grab().save(options.screenshot) ? 0 : 1;
    }

    vantori_app::CVantoriApp theApp;
    theApp.SetCommandLinePort(options.port);
    theApp.SetCommandLineLanguage(options.language);
    theApp.InitInstance();
    return 0;
}
