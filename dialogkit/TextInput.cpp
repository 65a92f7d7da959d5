/*
 * Asks the user for one line of text, or lets an installed hook answer instead of a dialog.
 */
#include "dialogkit/TextInput.h"

#include <QInputDialog>

namespace dialogkit {

namespace {
TextInputHook& Hook() {
    static TextInputHook hook;
    return hook;
}
}  // namespace

void SetTextInputHook(TextInputHook hook) {
    Hook() = std::move(hook);
}

std::optional<QString> GetText(QWidget* parent, const QString& caption, const QString& label,
                               const QString& text) {
    if (Hook())
        return Hook()({caption, label, text});
    bool ok = false;
    const QString typed =
        QInputDialog::getText(parent, caption, label, QLineEdit::Normal, text, &ok);
    // Cancelling gives nullopt, so an accepted empty text stays distinct from it.
    if (!ok)
        return std::nullopt;
    return typed;
}

}  // namespace dialogkit
