#include "WindowTestSupport.h"

#include <QApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWidget>

#include "app/VantoriApp.h"
#include "serial/SerialLine.h"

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
    QPalette pal = QApplication::palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(group, QPalette::Button, QColor(240, 240, 240));
        pal.setColor(group, QPalette::Window, QColor(240, 240, 240));
        pal.setColor(group, QPalette::Light, QColor(255, 255, 255));
        pal.setColor(group, QPalette::Dark, QColor(160, 160, 160));
        pal.setColor(group, QPalette::Highlight, QColor(0, 120, 215));
        pal.setColor(group, QPalette::ButtonText, QColor(0, 0, 0));
    }
    return pal;
}

void SetUpApplicationForTests() {
    vantori_app::CVantoriApp::SetUpApplication();
    QApplication::setPalette(TestPalette());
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
    return widget.grab().toImage();
}

}  // namespace window_tests
