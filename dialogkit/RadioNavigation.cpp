// Radio groups from the keyboard, as dialog managers make them: one tab stop per group, on its
// checked radio, and the arrow keys round the group.
#include <QAbstractButton>
#include <QKeyEvent>
#include <algorithm>

#include "dialogkit/Dialog.h"

namespace dialogkit {

void Dialog::UpdateRadioTabStop(int groupId) {
    // A group is one tab stop, as dialog managers make it: its checked radio, or its first
    // one while none is checked. The others still take the focus from a click or an arrow.
    const std::vector<QAbstractButton*>& buttons = m_radioGroups[groupId];
    QAbstractButton* stop = buttons.empty() ? nullptr : buttons.front();
    for (QAbstractButton* b : buttons) {
        if (b->isChecked()) {
            stop = b;
        }
    }
    for (QAbstractButton* b : buttons) {
        b->setFocusPolicy(b == stop ? Qt::StrongFocus : Qt::ClickFocus);
    }
}

bool Dialog::MoveInRadioGroup(QAbstractButton* from, int step) {
    for (auto& [id, buttons] : m_radioGroups) {
        const auto it = std::find(buttons.begin(), buttons.end(), from);
        if (it == buttons.end()) {
            continue;
        }
        // Round the group, past disabled radios; the radio reached is checked and clicked,
        // as an automatic radio button is.
        const int n = static_cast<int>(buttons.size());
        int i = static_cast<int>(it - buttons.begin());
        for (int tried = 1; tried < n; ++tried) {
            i = (i + step + n) % n;
            QAbstractButton* next = buttons[static_cast<size_t>(i)];
            if (next->isEnabled() && next->isVisible()) {
                next->setFocus(step < 0 ? Qt::BacktabFocusReason : Qt::TabFocusReason);
                next->click();
                return true;
            }
        }
        return true;
    }
    return false;
}

bool Dialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        int step = 0;
        switch (key->key()) {
            case Qt::Key_Up:
            case Qt::Key_Left:
                step = -1;
                break;
            case Qt::Key_Down:
            case Qt::Key_Right:
                step = 1;
                break;
            default:
                break;
        }
        if (step != 0 && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            if (auto* b = qobject_cast<QAbstractButton*>(watched); b && MoveInRadioGroup(b, step)) {
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace dialogkit
