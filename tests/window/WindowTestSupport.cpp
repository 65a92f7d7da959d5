#include "WindowTestSupport.h"

#include <QCoreApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>

#include "app/VantoriApp.h"
#include "serial/SerialLine.h"
#include "support/WidgetLook.h"

namespace {
// Runs as the application object is made, before any test function: no window test reads or
// writes the user's real settings, and each run starts with none.
void IsolateSettings() {
    QStandardPaths::setTestModeEnabled(true);
    // Windows's native settings are the registry, one for every test of the Wine prefix at
    // once: there the tests keep theirs in a file of their own.
#ifdef _WIN32
    QSettings::setDefaultFormat(QSettings::IniFormat);
#endif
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

namespace {
// The answerers in force, the newest last: one made while another lives takes over until it
// goes, then the other answers again.
std::vector<MessageBoxRecorder*> g_recorders;
std::vector<FileDialogAnswerer*> g_answerers;

void InstallNewestRecorder() {
    if (g_recorders.empty()) {
        dialogkit::SetMessageBoxHook({});
        return;
    }
    MessageBoxRecorder* recorder = g_recorders.back();
    dialogkit::SetMessageBoxHook([recorder](const dialogkit::MessageBoxRequest& request) {
        recorder->boxes.push_back(request);
        return recorder->answer;
    });
}

void InstallNewestAnswerer() {
    if (g_answerers.empty()) {
        dialogkit::SetFileDialogHook({});
        return;
    }
    FileDialogAnswerer* answerer = g_answerers.back();
    dialogkit::SetFileDialogHook([answerer](const dialogkit::FileDialogRequest& request) {
        answerer->requests.push_back(request);
        if (answerer->answers.empty())
            return dialogkit::FileDialogAnswer{};
        const dialogkit::FileDialogAnswer answer = answerer->answers.front();
        answerer->answers.pop_front();
        return answer;
    });
}

template <class T>
void Forget(std::vector<T*>& stack, T* gone) {
    stack.erase(std::remove(stack.begin(), stack.end(), gone), stack.end());
}
}  // namespace

MessageBoxRecorder::MessageBoxRecorder(int answer) : answer(answer) {
    g_recorders.push_back(this);
    InstallNewestRecorder();
}

MessageBoxRecorder::~MessageBoxRecorder() {
    Forget(g_recorders, this);
    InstallNewestRecorder();
}

FileDialogAnswerer::FileDialogAnswerer() {
    g_answerers.push_back(this);
    InstallNewestAnswerer();
}

FileDialogAnswerer::~FileDialogAnswerer() {
    Forget(g_answerers, this);
    InstallNewestAnswerer();
}

QImage Grab(QWidget& widget) {
    return vantori::test::Grab(widget);
}

}  // namespace window_tests
