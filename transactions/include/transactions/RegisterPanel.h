// The register tab of the transaction window: a request to any MODBUS-RTU device at the main
// window's address: read holding (03) or input (04) registers, write one (06) or several (10),
// start, count and values in decimal or hexadecimal. What is wrong with the input is said
// here; the reply is judged and decoded in the table like every other. Below, the register
// grid: 读取 (or a poll) reads the range of the start and count fields, the valid reply fills
// the grid, and a value edited there is written.
#pragma once

#include <QTimer>
#include <QWidget>

#include <string>
#include <vector>

#include "protocol/RegisterRequest.h"
#include "protocol/TransactionTracker.h"
#include "transactions/WindowLink.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace transactions {

class RegisterGrid;

class RegisterPanel : public QWidget {
    Q_OBJECT
  public:
    RegisterPanel(const WindowLink& link, QWidget* parent = nullptr);

    // Sends the request the panel's fields describe; false (with the reason in the message
    // line) when nothing was sent.
    bool Send();
    // Reads the range of the start and count fields into the grid (04 when the function box
    // says so, else 03); false (with the reason) when nothing was sent.
    bool Read();
    // Every judged transaction of the window: the valid reply to the grid's read fills it.
    void Observe(const vantori::Transaction& t);

    QComboBox* FunctionBox() const { return m_function; }
    QLineEdit* StartEdit() const { return m_start; }
    QLineEdit* CountEdit() const { return m_count; }
    QLineEdit* ValuesEdit() const { return m_values; }
    QRadioButton* HexRadio() const { return m_hex; }
    QRadioButton* DecimalRadio() const { return m_decimal; }
    QPushButton* SendButton() const { return m_send; }
    QLabel* MessageLabel() const { return m_message; }
    RegisterGrid* Grid() const { return m_grid; }
    QPushButton* ReadButton() const { return m_read; }
    QCheckBox* PollCheck() const { return m_poll; }
    QSpinBox* IntervalBox() const { return m_interval; }

  private:
    void FunctionChanged();
    void Say(const QString& text, bool error);
    // The checks and the send of every request the tab makes, its outcome in the message line.
    bool SendRequest(uint8_t function, const std::string& start, const std::string& count,
                     const std::string& values, vantori::RegisterRadix radix);
    void Write(uint16_t reg, const std::vector<uint16_t>& words);
    void PollToggled(bool on);
    void PollTick();

    const WindowLink& m_link;
    QComboBox* m_function;
    QLineEdit* m_start;
    QLineEdit* m_count;
    QLineEdit* m_values;
    QRadioButton* m_decimal;
    QRadioButton* m_hex;
    QPushButton* m_send;
    QLabel* m_message;
    RegisterGrid* m_grid;
    QPushButton* m_read;
    QCheckBox* m_poll;
    QSpinBox* m_interval;
    QTimer m_timer;
    // The read the grid awaits the reply of.
    uint8_t m_readFunction = 0;
    uint16_t m_readStart = 0;
    uint16_t m_readCount = 0;
};

}  // namespace transactions
