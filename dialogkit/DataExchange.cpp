/*
 * Moves values between a dialog's controls and the caller's variables, in the one direction fixed
 * at construction. The first failure sets m_failed, and the later exchange calls on the same
 * object then return at once, so the user gets one message, for the first bad control. Values
 * stored before the failure stay stored. MinMax checks the variable rather than the control, so it
 * belongs after the Text call that fills it.
 */
#include "dialogkit/DataExchange.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "dialogkit/Dialog.h"
#include "dialogkit/MessageBox.h"
#include "numtext/DecimalText.h"

namespace dialogkit {

DataExchange::DataExchange(Dialog& dialog, bool saveAndValidate)
    : m_dialog(dialog), m_save(saveAndValidate) {}

QString DataExchange::ReadText(int id) const {
    QWidget* w = m_dialog.GetDlgItem(id);
    if (auto* line = qobject_cast<QLineEdit*>(w)) {
        return line->text();
    }
    if (auto* area = qobject_cast<QPlainTextEdit*>(w)) {
        return area->toPlainText();
    }
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        return combo->currentText();
    }
    // A missing control fails every cast above and reads as an empty string.
    return w ? w->windowTitle() : QString();
}

void DataExchange::WriteText(int id, const QString& text) {
    QWidget* w = m_dialog.GetDlgItem(id);
    // Only a changed text is written, so an unchanged box keeps its caret and scroll place.
    if (auto* line = qobject_cast<QLineEdit*>(w)) {
        if (line->text() != text) {
            line->setText(text);
        }
    } else if (auto* area = qobject_cast<QPlainTextEdit*>(w)) {
        if (area->toPlainText() != text) {
            area->setPlainText(text);
        }
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        // MatchFixedString ignores case. A list that is not editable keeps its selection when no
        // item matches.
        const int index = combo->findText(text, Qt::MatchFixedString);
        if (index >= 0) {
            combo->setCurrentIndex(index);
        } else if (combo->isEditable()) {
            combo->setEditText(text);
        }
    }
}

void DataExchange::Fail(int id, const QString& message) {
    m_failed = true;
    MessageBox(&m_dialog, message);
    if (QWidget* w = m_dialog.GetDlgItem(id)) {
        w->setFocus(Qt::OtherFocusReason);
    }
}

void DataExchange::Text(int id, QString& value) {
    if (m_failed) {
        return;
    }
    if (m_save) {
        value = ReadText(id);
    } else {
        WriteText(id, value);
    }
}

void DataExchange::Text(int id, uint32_t& value) {
    if (m_failed) {
        return;
    }
    if (!m_save) {
        WriteText(id, QString::number(value));
        return;
    }
    const auto parsed = vantori::ParseLeadingInt(ReadText(id).toStdString());
    // Zero passes, while -5 or text without a leading number fails. The value is assigned only
    // after this test, so a refused entry leaves the caller's number as it was.
    if (!parsed || *parsed < 0) {
        Fail(id, QCoreApplication::translate("dialogkit::DataExchange", "请输入一个正整数。"));
        return;
    }
    value = static_cast<uint32_t>(*parsed);
}

void DataExchange::Text(int id, int32_t& value) {
    if (m_failed) {
        return;
    }
    if (!m_save) {
        WriteText(id, QString::number(value));
        return;
    }
    const auto parsed = vantori::ParseLeadingInt(ReadText(id).toStdString());
    if (!parsed) {
        Fail(id, QCoreApplication::translate("dialogkit::DataExchange", "请输入一个整数。"));
        return;
    }
    value = *parsed;
}

void DataExchange::Radio(int firstId, int& index) {
    if (m_failed) {
        return;
    }
    const auto buttons = m_dialog.RadioGroup(firstId);
    if (m_save) {
        // With no button checked the index stays -1; writing -1 back clears the whole group.
        index = -1;
        for (size_t i = 0; i < buttons.size(); ++i) {
            if (buttons[i]->isChecked()) {
                index = static_cast<int>(i);
                break;
            }
        }
        return;
    }
    for (size_t i = 0; i < buttons.size(); ++i) {
        QAbstractButton* b = buttons[i];
        const bool on = static_cast<int>(i) == index;
        // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted
        // around setChecked. With index 1 of three, the loop sets off, on, off, and one button
        // ends up checked.
        if (b->group()) {
            b->group()->setExclusive(false);
        }
        b->setChecked(on);
        if (b->group()) {
            b->group()->setExclusive(true);
        }
    }
}

void DataExchange::MinMax(int id, int64_t value, int64_t min, int64_t max) {
    if (m_failed || !m_save) {
        return;
    }
    // Both bounds are allowed: with 1 to 100, 100 passes and 101 fails. A failure here does not
    // restore the variable's earlier value.
    if (value < min || value > max) {
        Fail(id, QCoreApplication::translate("dialogkit::DataExchange",
                                             "请输入一个 %1 至 %2 之间的整数。")
                     .arg(min)
                     .arg(max));
    }
}

}  // namespace dialogkit
