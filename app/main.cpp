// vantori: the main window. The command line is read before QApplication exists: --help,
// --version and a refused option print and end without a display.
#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdio>

#include "app/CommandLine.h"
#include "app/ParentConsole.h"
#include "app/ScreenshotTour.h"
#include "app/VantoriApp.h"
#include "app/VantoriDlg.h"

int main(int argc, char* argv[]) {
    const vantori_app::CommandLine options =
        vantori_app::ParseCommandLine(vantori_app::ArgumentsOf(argc, argv));
    if (options.exitCode) {
        vantori_app::UseParentConsole();
        std::fputs(options.out.toLocal8Bit().constData(), stdout);
        std::fputs(options.err.toLocal8Bit().constData(), stderr);
        return *options.exitCode;
    }

    QApplication app(argc, argv);
    vantori_app::CVantoriApp::SetUpApplication();

    if (!options.screenshot.isEmpty()) {
        // The picture shows the window as a new user finds it: the language is the one asked
        // for (else the remembered one), every other setting starts afresh in a folder of the
        // run's own, and nothing the scene changes is remembered.
        const vantori::Language language = options.language.value_or(vantori_app::StoredLanguage());
        QTemporaryDir settings;
        // Windows keeps native settings in the registry, which has no folder to move: the run
        // keeps its settings in a file there.
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
        vantori_app::CVantoriDlg dlg;
        dlg.SetCommandLinePort(options.port);
        dlg.Create();
        dlg.SetLanguage(language);
        auto* tour =
            new vantori_app::ScreenshotTour(dlg, options.screenshotScene, options.screenshot);
        // exit(), not quit(): the picture is taken, so nothing is to be asked before closing.
        QObject::connect(tour, &vantori_app::ScreenshotTour::Finished, &app,
                         [](int code) { QApplication::exit(code); });
        tour->Start();
        return QApplication::exec();
    }

    vantori_app::CVantoriApp theApp;
    theApp.SetCommandLinePort(options.port);
    theApp.SetCommandLineLanguage(options.language);
    theApp.InitInstance();
    return 0;
}
