/*
 * Asks the user through QMessageBox, or lets an installed hook answer without showing a box. The
 * hook and the application name are shared by all callers, and each call to MessageBox looks them
 * up afresh.
 */
#include "dialogkit/MessageBox.h"

#include <QMessageBox>

namespace dialogkit {

namespace {
MessageBoxHook& BoxHook() {
    static MessageBoxHook hook;
    return hook;
}
QString& AppName() {
    static QString name;
    return name;
}

QMessageBox::Icon ToQt(MbIcon icon) {
    switch (icon) {
        case MbIcon::Question:
            return QMessageBox::Question;
        case MbIcon::Warning:
            return QMessageBox::Warning;
        case MbIcon::Information:
            return QMessageBox::Information;
        case MbIcon::Critical:
            return QMessageBox::Critical;
        case MbIcon::None:
            break;
    }
    return QMessageBox::NoIcon;
}
}  // namespace

void SetMessageBoxHook(MessageBoxHook hook) {
    BoxHook() = std::move(hook);
}

void SetApplicationName(const QString& name) {
    AppName() = name;
}
QString ApplicationName() {
    return AppName();
}

int MessageBox(QWidget* parent, const QString& text, const QString& caption, MbButtons buttons,
               MbIcon icon) {
    // The fallback caption is applied before the hook is asked, so the hook sees the title a user
    // would.
    const MessageBoxRequest request{text, caption.isEmpty() ? ApplicationName() : caption, buttons,
                                    icon};
    if (BoxHook()) {
        return BoxHook()(request);
    }
    const auto qtButtons = buttons == MbButtons::OkCancel
                               ? QMessageBox::Ok | QMessageBox::Cancel
                               : QMessageBox::StandardButtons(QMessageBox::Ok);
    QMessageBox box(ToQt(icon), request.caption, request.text, qtButtons, parent);
    // Escape and the close button count as Cancel where there is one, otherwise as OK.
    box.setEscapeButton(buttons == MbButtons::OkCancel ? QMessageBox::Cancel : QMessageBox::Ok);
    // An OK-only box can therefore return only kIdOk.
    return box.exec() == QMessageBox::Cancel ? kIdCancel : kIdOk;
}

}  // namespace dialogkit
