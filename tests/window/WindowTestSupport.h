// Shared set-up of the window tests.
#pragma once

#include <QColor>
#include <QImage>
#include <QPalette>
#include <deque>
#include <vector>

#include "dialogkit/FileDialog.h"
#include "dialogkit/MessageBox.h"

class QWidget;

namespace window_tests {

// The application's own set-up (name, fonts, translation) and a fixed palette, so pixels
// are the same on every machine: support/WidgetLook.h's, which the widget tests share.
void SetUpApplicationForTests();
QPalette TestPalette();

// Answers every message box with `answer` and records it; when it goes, the recorder made
// before it answers again, or real boxes are back when there is none.
class MessageBoxRecorder {
  public:
    explicit MessageBoxRecorder(int answer = dialogkit::kIdOk);
    ~MessageBoxRecorder();
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    std::vector<dialogkit::MessageBoxRequest> boxes;
    int answer;  // what the next boxes answer; a test may change it between steps
};

// Answers every file dialog with the next of `answers` (cancelled when none is left) and
// records the requests; when it goes, the answerer made before it answers again, or real
// dialogs are back when there is none.
class FileDialogAnswerer {
  public:
    FileDialogAnswerer();
    ~FileDialogAnswerer();
    FileDialogAnswerer(const FileDialogAnswerer&) = delete;
    FileDialogAnswerer& operator=(const FileDialogAnswerer&) = delete;

    void Answer(const QString& path, int filter = 0) { answers.push_back({path, filter}); }

    std::vector<dialogkit::FileDialogRequest> requests;
    std::deque<dialogkit::FileDialogAnswer> answers;
};

// The widget as it paints now.
QImage Grab(QWidget& widget);

}  // namespace window_tests
