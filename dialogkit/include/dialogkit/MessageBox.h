// Every message box of the program goes through MessageBox(), so that a test can answer it
// without anything being shown.
#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace dialogkit {

enum class MbButtons { Ok, OkCancel };
enum class MbIcon { None, Question, Warning, Information, Critical };
enum MbResult : int { kIdOk = 1, kIdCancel = 2 };

struct MessageBoxRequest {
    QString text;
    QString caption;  // already resolved: the application's name when the caller gave none
    MbButtons buttons = MbButtons::Ok;
    MbIcon icon = MbIcon::None;
};

// With a hook installed, MessageBox() hands it the request and returns its answer instead
// of showing a box. An empty hook restores real boxes.
using MessageBoxHook = std::function<int(const MessageBoxRequest&)>;
void SetMessageBoxHook(MessageBoxHook hook);

// The caption of boxes that have none of their own.
void SetApplicationName(const QString& name);
QString ApplicationName();

// Shows a modal box and returns kIdOk or kIdCancel (Esc and the close box give kIdCancel
// for OK/Cancel boxes and kIdOk for OK boxes). An empty caption means the application's name.
int MessageBox(QWidget* parent, const QString& text, const QString& caption = {},
               MbButtons buttons = MbButtons::Ok, MbIcon icon = MbIcon::None);

}  // namespace dialogkit
