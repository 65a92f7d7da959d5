#include "WindowTestSupport.h"

#include <QCoreApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "app/VantoriApp.h"
#include "serial/SerialLine.h"
#include "support/WidgetLook.h"

namespace {
// Runs as the application object is made, before any test function: no window test reads or
// writes the user's real settings, and each run starts with none.
void IsolateSettings() {
    QStandardPaths::setTestModeEnabled(true);
    static QTemporaryDir dir;
    for (auto format : {QSettings::NativeFormat, QSettings::IniFormat}) {
        QSettings::setPath(format, QSettings::UserScope, dir.path());
    }
}
}  // namespace
Q_COREAPP_STARTUP_FUNCTION(IsolateSettings)

namespace window_tests {

QPalette TestPalette() {
    return vantori::test::TestPalette();
}

void SetUpApplicationForTests() {
    vantori_app::CVantoriApp::SetUpApplication();
    vantori::test::UseTestPalette();
    // The machine's own serial ports would change the start state; the window tests see none.
    vantori::SerialLine::SetPortLister([] { return QStringList{}; });
}

MessageBoxRecorder::MessageBoxRecorder(int answer) : answer(answer) {
    dialogkit::SetMessageBoxHook([this](const dialogkit::MessageBoxRequest& request) {
        boxes.push_back(request);
        return this->answer;
    });
}

MessageBoxRecorder::~MessageBoxRecorder() {
    dialogkit::SetMessageBoxHook({});
}

FileDialogAnswerer::FileDialogAnswerer() {
    dialogkit::SetFileDialogHook([this](const dialogkit::FileDialogRequest& request) {
        requests.push_back(request);
        if (answers.empty())
            return dialogkit::FileDialogAnswer{};
        const dialogkit::FileDialogAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    });
}

FileDialogAnswerer::~FileDialogAnswerer() {
    dialogkit::SetFileDialogHook({});
}

QImage Grab(QWidget& widget) {
    return vantori::test::Grab(widget);
}

}  // namespace window_tests
