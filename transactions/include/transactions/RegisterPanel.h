// The register tab of the transaction window: requests to MODBUS-RTU devices at the addresses
// of its address field (the main window's address when it is empty), one after another: read
// holding (03) or input (04) registers, write one (06) or several (10), start and values in
// decimal or hexadecimal as the radio says, count in decimal. What is wrong with the input is
// said here; each reply is judged and decoded in the table like every other, and what each
// request came to (read, written, an exception, no reply) is told in the tab's message line.
// Below, the register grid: 读取 (or a poll) reads the range of the start and count fields at
// each address (for a write function, the registers its values cover), each valid reply fills
// its meter's rows, and a value edited there is written to that row's meter and read back.
#pragma once

#include <QTimer>
#include <QWidget>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "protocol/RegisterRequest.h"
#include "protocol/TransactionTracker.h"
#include "transactions/MessageLine.h"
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

    // Sends the request the panel's fields describe to each address; false (with the reason in
    // the message line) when nothing was sent.
    bool Send();
    // Reads the range into the grid (04 when the function box says so, else 03) at each
    // address; false (with the reason) when nothing was sent.
    bool Read();
    // Whether a request of the tab awaits its judgement.
    bool Awaiting() const;
    // A judged transaction of the window: the judgement of the request in flight sends the
    // next one; a valid reply to a read fills its meter's rows, a valid echo of a grid edit
    // queues its read-back first, a failure is told and marks the rows it read before.
    void Observe(const vantori::Transaction& t);
    // Ends the grid's poll (the window closes).
    void StopPoll();
    // Every word of the tab in the language now installed, the message line worded again;
    // fields, grid and a poll stay as they are.
    void Retranslate();

    QComboBox* FunctionBox() const { return m_function; }
    QLineEdit* AddressEdit() const { return m_addresses; }
    QLabel* StartLabel() const { return m_startLabel; }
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
    using Words = MessageLine::Words;
    // What a request of the queue is to the grid.
    enum class Role {
        Plain,     // 发送 or 读取 as the fields say
        GridEdit,  // a value edited in the grid: read back once its echo is valid
        ReadBack,  // the read that follows a grid edit
    };
    struct Request {
        std::vector<uint8_t> frame;
        Role role = Role::Plain;
    };

    vantori::RegisterRadix Radix() const;
    vantori::Language Language() const;
    void FunctionChanged();
    void RadixChanged();
    void ShowBaseLabels();
    // A new message: what failed before goes with the last one.
    void Say(Words words, bool error);
    // "0003" or "3–5": registers as the grid writes them.
    QString RangeText(uint16_t start, uint16_t count) const;
    // Each check below says what is wrong in the message line and returns false (or nullopt).
    bool CheckFields(uint8_t function, const std::string& start, const std::string& count,
                     const std::string& values, vantori::RegisterRadix radix);
    void SayBadValue(size_t position, vantori::RegisterRadix radix);
    bool CheckPortOpen();
    // The addresses of the address field, or the main window's address box when it is empty.
    std::optional<std::vector<uint8_t>> Targets();
    // How many registers 读取 reads: the count field for reads, else what the write covers.
    std::optional<std::string> ReadCount();
    // Replaces what waits to be sent with `frames`, sent one at a time, each after the
    // judgement of the one before.
    void Queue(std::vector<std::vector<uint8_t>> frames, Role role = Role::Plain);
    void SendNext();
    void Write(uint8_t address, uint16_t reg, const std::vector<uint16_t>& words);
    void PollToggled(bool on);
    void PollTick();
    // 轮询 unchecked with its message: the port closed under it.
    void StopForClosedPort();

    const WindowLink& m_link;
    QComboBox* m_function;
    QLineEdit* m_addresses;
    QLabel* m_functionLabel;
    QLabel* m_addressLabel;
    QLabel* m_startLabel;
    QLabel* m_countLabel;
    QLabel* m_valuesLabel;
    QLabel* m_baseLabel;
    QLabel* m_intro;
    QLineEdit* m_start;
    QLineEdit* m_count;
    QLineEdit* m_values;
    QRadioButton* m_decimal;
    QRadioButton* m_hex;
    QPushButton* m_send;
    MessageLine* m_message;
    RegisterGrid* m_grid;
    QPushButton* m_read;
    QCheckBox* m_poll;
    QSpinBox* m_interval;
    QTimer m_timer;
    std::unique_ptr<session::Lease> m_pollLease;  // while 轮询 is checked
    std::deque<Request> m_queue;
    size_t m_sweepSize = 0;
    std::vector<uint8_t> m_inFlight;  // the request sent whose judgement is awaited
    Role m_inFlightRole = Role::Plain;
};

}  // namespace transactions
