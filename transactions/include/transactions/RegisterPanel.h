// The register tab of the transaction window: a request to any MODBUS-RTU device at the main
// window's address: read holding (03) or input (04) registers, write one (06) or several (10),
// start, count and values in decimal or hexadecimal. What is wrong with the input is said
// here; the reply is judged and decoded in the table like every other.
#pragma once

#include <QWidget>

#include "transactions/WindowLink.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace transactions {

class RegisterPanel : public QWidget {
    Q_OBJECT
  public:
    RegisterPanel(const WindowLink& link, QWidget* parent = nullptr);

    // Sends the request the panel's fields describe; false (with the reason in the message
    // line) when nothing was sent.
    bool Send();

    QComboBox* FunctionBox() const { return m_function; }
    QLineEdit* StartEdit() const { return m_start; }
    QLineEdit* CountEdit() const { return m_count; }
    QLineEdit* ValuesEdit() const { return m_values; }
    QRadioButton* HexRadio() const { return m_hex; }
    QRadioButton* DecimalRadio() const { return m_decimal; }
    QPushButton* SendButton() const { return m_send; }
    QLabel* MessageLabel() const { return m_message; }

  private:
    void FunctionChanged();
    void Say(const QString& text, bool error);

    const WindowLink& m_link;
    QComboBox* m_function;
    QLineEdit* m_start;
    QLineEdit* m_count;
    QLineEdit* m_values;
    QRadioButton* m_decimal;
    QRadioButton* m_hex;
    QPushButton* m_send;
    QLabel* m_message;
};

}  // namespace transactions
