/*
 * Sends MODBUS register requests to one or more meters, one frame at a time, and fills a register
 * grid from the judged replies. Send, Read and Write check their input, build a frame per address
 * and hand the frames to Queue; SendNext puts one on the line and Observe, once its transaction is
 * judged, updates the grid and schedules the next. These steps share m_queue, m_inFlight with its
 * role, and m_sweepSize. Polling repeats Read from a timer while a lease on the port is held.
 * Messages are passed as functions rather than text, so they can be worded again when the language
 * or number base changes.
 */
#include "transactions/RegisterPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "protocol/Address.h"
#include "protocol/AddressList.h"
#include "protocol/HexText.h"
#include "protocol/ModbusRtu.h"
#include "protocol/PollPlan.h"
#include "protocol/TransactionFacts.h"
#include "transactions/MessageLine.h"
#include "transactions/RegisterGrid.h"

namespace transactions {

namespace {

// How long to wait before trying again to send while the line is still busy.
constexpr int kBusyRetryMs = 10;

}  // namespace

RegisterPanel::RegisterPanel(const WindowLink& link, QWidget* parent)
    : QWidget(parent), m_link(link) {
    m_function = new QComboBox;
    // The function code travels as item data and the text stays empty until Retranslate, which
    // fills it by position. Its list of names must keep this order, or a name would stand beside
    // another function's code.
    for (const uint8_t f : {vantori::kModbusReadHolding, vantori::kModbusReadInput,
                            vantori::kModbusWriteSingle, vantori::kModbusWriteMultiple})
        m_function->addItem(QString(), f);
    m_addresses = new QLineEdit;
    m_start = new QLineEdit(QStringLiteral("0"));
    m_count = new QLineEdit(QStringLiteral("1"));
    m_values = new QLineEdit;
    m_decimal = new QRadioButton;
    m_hex = new QRadioButton;
    m_decimal->setChecked(true);
    m_send = new QPushButton;
    m_message = new MessageLine;
    m_grid = new RegisterGrid;
    m_read = new QPushButton;
    m_poll = new QCheckBox;
    m_interval = new QSpinBox;
    // The range comes before the value: a new spin box ends at 99, so 1000 set first would be cut
    // down to 99.
    m_interval->setRange(vantori::kMinPollIntervalMs, 3600000);
    m_interval->setValue(1000);
    // Qt's default coarse timer may be off by about 5 % of the interval, some 50 ms in every 1000.
    m_timer.setTimerType(Qt::PreciseTimer);
    m_functionLabel = new QLabel;
    m_addressLabel = new QLabel;
    m_startLabel = new QLabel;
    m_countLabel = new QLabel;
    m_valuesLabel = new QLabel;
    m_baseLabel = new QLabel;
    m_intro = new QLabel;
    m_intro->setWordWrap(true);  // it must not set the window's least width

    auto* radix = new QHBoxLayout;
    radix->addWidget(m_decimal);
    radix->addWidget(m_hex);
    radix->addStretch(1);
    auto* form = new QFormLayout;
    form->addRow(m_functionLabel, m_function);
    form->addRow(m_addressLabel, m_addresses);
    form->addRow(m_startLabel, m_start);
    form->addRow(m_countLabel, m_count);
    form->addRow(m_valuesLabel, m_values);
    form->addRow(m_baseLabel, radix);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_intro);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_send);
    buttons->addWidget(m_read);
    buttons->addWidget(m_poll);
    buttons->addWidget(m_interval);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    layout->addWidget(m_message);
    layout->addWidget(m_grid, 1);

    // Connected only after the items are in, because adding the first item already changes the
    // current index. The first FunctionChanged comes from Retranslate instead, when every widget
    // exists.
    connect(m_function, &QComboBox::currentIndexChanged, this, &RegisterPanel::FunctionChanged);
    // One connection serves both directions: the two radio buttons exclude each other, so m_hex
    // toggles whichever of them is chosen.
    connect(m_hex, &QRadioButton::toggled, this, &RegisterPanel::RadixChanged);
    connect(m_send, &QPushButton::clicked, this, &RegisterPanel::Send);
    connect(m_read, &QPushButton::clicked, this, &RegisterPanel::Read);
    connect(m_poll, &QCheckBox::toggled, this, &RegisterPanel::PollToggled);
    connect(&m_timer, &QTimer::timeout, this, &RegisterPanel::PollTick);
    // Only a running timer needs the new interval. PollToggled reads the box itself when it starts
    // the timer.
    connect(m_interval, &QSpinBox::valueChanged, this, [this](int ms) {
        if (m_timer.isActive())
            m_timer.setInterval(ms);
    });
    connect(m_grid, &RegisterGrid::writeRequested, this, &RegisterPanel::Write);
    connect(m_grid, &RegisterGrid::writeRefused, this,
            [this](const QString& value, int format, uint16_t reg) {
                // The words are built when they are shown, not here, so RegisterText names the
                // register in the base chosen at that time. The value and format are captured by
                // copy because the signal's arguments do not outlive the call.
                Say(
                    [this, value, format, reg] {
                        return tr("%1 不能以 %2 写入寄存器 %3，未发送")
                            .arg(value, RegisterGrid::ChoiceLabels().value(format),
                                 m_grid->RegisterText(reg));
                    },
                    true);
            });
    Retranslate();
    // Decimal was checked before the connections were made and m_hex has not toggled, so the grid
    // gets its starting base from this call.
    RadixChanged();
}

void RegisterPanel::Retranslate() {
    const QStringList functions = {tr("03 读保持寄存器"), tr("04 读输入寄存器"),
                                   tr("06 写单个寄存器"), tr("16 写多个寄存器")};
    // value(i) gives an empty string past the end of the list, so an item added without a name
    // shows blank rather than failing.
    for (int i = 0; i < m_function->count(); ++i)
        m_function->setItemText(i, functions.value(i));
    m_function->setAccessibleName(tr("功能码"));
    m_addresses->setAccessibleName(tr("仪表地址"));
    m_addresses->setPlaceholderText(tr("空：主窗口地址框的地址"));
    m_start->setAccessibleName(tr("起始寄存器"));
    m_count->setAccessibleName(tr("数量"));
    m_values->setAccessibleName(tr("写入值"));
    m_values->setPlaceholderText(tr("以空格或逗号分隔"));
    m_decimal->setText(tr("十进制"));
    m_hex->setText(tr("十六进制"));
    m_send->setText(tr("发送"));
    m_message->setAccessibleDescription(tr("寄存器信息"));
    m_read->setText(tr("读取"));
    m_poll->setText(tr("轮询"));
    m_interval->setAccessibleName(tr("轮询间隔"));
    m_interval->setSuffix(tr(" ms"));
    m_functionLabel->setText(tr("功能"));
    m_addressLabel->setText(tr("地址 (01–F7，十六进制)"));
    m_countLabel->setText(tr("数量 (读 1–125)"));
    m_baseLabel->setText(tr("数制"));
    m_intro->setText(
        tr("MODBUS-RTU 请求发往地址框中的每个地址（如 01-05, 0A），依次发送；"
           "读取的应答填入下面的寄存器表格，编辑其中的值即写入该行的仪表，"
           "写入后读回该寄存器。寄存器按所选数制书写。"));
    // Called for the tooltip of the read button, whose wording depends on the chosen function and
    // so is set there rather than here.
    FunctionChanged();
    ShowBaseLabels();
    m_grid->Retranslate();
    m_message->Retranslate();
}

vantori::RegisterRadix RegisterPanel::Radix() const {
    return m_hex->isChecked() ? vantori::RegisterRadix::Hex : vantori::RegisterRadix::Decimal;
}

// A read uses the count and a write uses the values, so just one of the two fields is open at a
// time. The disabled field keeps its text, and ReadCount works out a count without m_count while a
// write function is chosen.
void RegisterPanel::FunctionChanged() {
    const int f = m_function->currentData().toInt();
    const bool read = f == vantori::kModbusReadHolding || f == vantori::kModbusReadInput;
    m_count->setEnabled(read);
    m_values->setEnabled(!read);
    m_read->setToolTip(read ? tr("按起始和数量读取到下面的表格")
                            : tr("读回写入值所覆盖的寄存器到下面的表格"));
}

void RegisterPanel::RadixChanged() {
    ShowBaseLabels();
    m_grid->SetHexBase(m_hex->isChecked());
    m_message->Retranslate();  // registers named there follow the base too
}

void RegisterPanel::ShowBaseLabels() {
    const bool hex = m_hex->isChecked();
    m_startLabel->setText(hex ? tr("起始 (0000–FFFF)") : tr("起始 (0–65535)"));
    m_valuesLabel->setText(hex ? tr("写入值 (0000–FFFF)") : tr("写入值 (0–65535)"));
}

void RegisterPanel::Say(Words words, bool error) {
    m_message->Say(std::move(words), error);
}

// The end is inclusive: start 100 with count 3 reads as 100–102. Counts 0 and 1 both name the
// start alone, which also keeps count - 1 from going below zero.
QString RegisterPanel::RangeText(uint16_t start, uint16_t count) const {
    if (count <= 1)
        return m_grid->RegisterText(start);
    return tr("%1–%2").arg(m_grid->RegisterText(start),
                           m_grid->RegisterText(uint32_t(start) + count - 1));
}

vantori::Language RegisterPanel::Language() const {
    return m_link.language ? m_link.language() : vantori::Language::Chinese;
}

// Returns false with nothing queued when a field or an address is refused; the refusing check has
// by then put its reason in the message line.
bool RegisterPanel::Send() {
    const auto function = static_cast<uint8_t>(m_function->currentData().toInt());
    const std::string start = m_start->text().toStdString();
    const std::string count = m_count->text().toStdString();
    const std::string values = m_values->text().toStdString();
    if (!CheckFields(function, start, count, values, Radix()))
        return false;
    const auto targets = Targets();
    if (!targets)
        return false;
    // CheckFields has already accepted these same fields, and only the address differs from frame
    // to frame, so the status is not looked at again. Addresses 01-03 give three frames, sent in
    // that order.
    std::vector<std::vector<uint8_t>> frames;
    for (const uint8_t address : *targets)
        frames.push_back(
            vantori::BuildRegisterRequest(address, function, start, count, values, Radix()).frame);
    Queue(std::move(frames));
    return true;
}

// Gives the count as text because the request builder takes the field's text. Function 06 covers
// one register; function 16 covers as many as there are values, so three typed values give "3",
// and none typed still gives "1". An unreadable value is reported here and returns nullopt, which
// makes Read give up.
std::optional<std::string> RegisterPanel::ReadCount() {
    const int f = m_function->currentData().toInt();
    if (f == vantori::kModbusReadHolding || f == vantori::kModbusReadInput)
        return m_count->text().toStdString();
    if (f == vantori::kModbusWriteSingle)
        return std::string("1");
    // Several registers: as many as the values typed to write.
    const vantori::RegisterNumbers numbers =
        vantori::ParseRegisterValues(m_values->text().toStdString(), Radix());
    if (numbers.status == vantori::RegisterInputStatus::BadValue) {
        SayBadValue(numbers.position, Radix());
        return std::nullopt;
    }
    return std::to_string(std::max<size_t>(1, numbers.values.size()));
}

bool RegisterPanel::Read() {
    // Only function 04 reads input registers. Both write functions fall to holding registers, so
    // that Read shows what a write has changed.
    const uint8_t function = m_function->currentData().toInt() == vantori::kModbusReadInput
                                 ? vantori::kModbusReadInput
                                 : vantori::kModbusReadHolding;
    const std::string start = m_start->text().toStdString();
    const auto count = ReadCount();
    if (!count || !CheckFields(function, start, *count, {}, Radix()))
        return false;
    const auto targets = Targets();
    if (!targets)
        return false;
    // The fields passed their checks, so both numbers parse.
    m_grid->SetRange(function, *vantori::ParseRegisterNumber(start, Radix()),
                     *vantori::ParseRegisterNumber(*count, vantori::RegisterRadix::Decimal),
                     *targets, m_link.profile ? m_link.profile() : vantori::GenericProfile());
    std::vector<std::vector<uint8_t>> frames;
    for (const uint8_t address : *targets)
        frames.push_back(
            vantori::BuildRegisterRequest(address, function, start, *count, {}, Radix()).frame);
    Queue(std::move(frames));
    return true;
}

// True from the moment SendNext hands a frame over until Observe sees its transaction. The
// window's loop over new rows ends as soon as this turns false.
bool RegisterPanel::Awaiting() const {
    return !m_inFlight.empty();
}

// Takes a judged transaction and acts on it only if its request bytes equal the frame in flight;
// traffic from other senders passes by. A failed request does not end the sweep: the frames behind
// it are still sent.
void RegisterPanel::Observe(const vantori::Transaction& t) {
    if (m_inFlight.empty() || t.request != m_inFlight)
        return;
    // Cleared before anything else, since SendNext refuses to send while a frame is in flight. The
    // role is copied first because it goes back to Plain for the next frame.
    m_inFlight.clear();
    const Role role = m_inFlightRole;
    const bool readBack = role == Role::ReadBack;
    m_inFlightRole = Role::Plain;
    // Every request of the tab is one of its register accesses, addressed in its first byte.
    const auto access = vantori::RegisterAccessOf(t);
    if (access) {
        const uint8_t address = t.request[0];
        const bool read = access->function == vantori::kModbusReadHolding ||
                          access->function == vantori::kModbusReadInput;
        const uint16_t start = access->start;
        const uint16_t count = access->count;
        const QString who = QString::fromStdString(
            vantori::FormatDeviceAddress(vantori::InterfaceMode::MODE_MODBUS, address));
        if (t.verdict == vantori::Verdict::Valid && read) {
            if (const auto words = vantori::RegisterReadWords(t, access->function, start, count))
                m_grid->SetWords(address, access->function, start, *words);
            // The message functions capture plain numbers and the address text, never t, which is
            // a reference that may be gone when they run again.
            m_message->Progress([this, who, start, count, readBack] {
                return readBack ? tr("%1 寄存器 %2 已写入并读回").arg(who, RangeText(start, count))
                                : tr("%1 寄存器 %2 已读取").arg(who, RangeText(start, count));
            });
        } else if (t.verdict == vantori::Verdict::Valid && role == Role::GridEdit) {
            // The echo says the meter took the request, not what its registers now hold: the
            // cell shows the write once a read has seen it.
            m_queue.push_front({vantori::BuildRegisterRequest(
                                    address, vantori::kModbusReadHolding, std::to_string(start),
                                    std::to_string(count), {}, vantori::RegisterRadix::Decimal)
                                    .frame,
                                Role::ReadBack});
            // The sweep has grown by one frame. A single edit starts with size 1; with 2 here,
            // SendNext reports the read-back as 2/2 rather than 1/1 again.
            ++m_sweepSize;
            m_message->Progress([this, who, start, count] {
                return tr("%1 寄存器 %2 已写入，正在读回").arg(who, RangeText(start, count));
            });
        } else if (t.verdict == vantori::Verdict::Valid) {
            m_message->Progress([this, who, start, count] {
                return tr("%1 寄存器 %2 已写入").arg(who, RangeText(start, count));
            });
        } else {
            const vantori::Verdict verdict = t.verdict;
            const uint8_t code = t.exceptionCode;
            // A small Transaction holding just the mode, verdict and exception code is rebuilt on
            // each call, so the reason can be worded in the current language without keeping the
            // whole exchange.
            const auto verdictText = [this, verdict, code] {
                vantori::Transaction judged;
                judged.mode = vantori::InterfaceMode::MODE_MODBUS;
                judged.verdict = verdict;
                judged.exceptionCode = code;
                return QString::fromStdString(vantori::VerdictText(judged, Language()));
            };
            // Only a failed read marks cells. A failed write is told in the message line alone.
            if (read)
                m_grid->MarkFailed(address, access->function, start, count, verdictText);
            const bool wrote = !read;
            m_message->Problem([this, who, start, count, wrote, readBack, verdictText] {
                const QString range = RangeText(start, count);
                const QString what = wrote      ? tr("写入 %1 寄存器 %2").arg(who, range)
                                     : readBack ? tr("读回 %1 寄存器 %2").arg(who, range)
                                                : tr("读取 %1 寄存器 %2").arg(who, range);
                return tr("%1：%2").arg(what, verdictText());
            });
        }
    }
    // Posted to the event loop instead of called, because Observe runs inside the model's
    // rowsInserted signal. The next frame leaves once that handling has finished.
    if (!m_queue.empty())
        QTimer::singleShot(0, this, &RegisterPanel::SendNext);
    else
        m_message->EndSweep();
}

// Sends an edited cell as a write to one meter. The words are already numbers, so they are printed
// in decimal and parsed as decimal whatever base is on screen: {1, 2} becomes "1 2 " and uses
// function 16, while a single word uses function 06.
void RegisterPanel::Write(uint8_t address, uint16_t reg, const std::vector<uint16_t>& words) {
    std::string values;
    for (const uint16_t w : words)
        values += std::to_string(w) + ' ';
    const uint8_t function =
        words.size() == 1 ? vantori::kModbusWriteSingle : vantori::kModbusWriteMultiple;
    const std::string start = std::to_string(reg);
    const auto radix = vantori::RegisterRadix::Decimal;
    if (!CheckFields(function, start, {}, values, radix) || !CheckPortOpen())
        return;
    std::vector<std::vector<uint8_t>> frames;
    frames.push_back(
        vantori::BuildRegisterRequest(address, function, start, {}, values, radix).frame);
    // The GridEdit role is what makes Observe follow a valid write with a read-back; writes from
    // Send carry the default role and get none.
    Queue(std::move(frames), Role::GridEdit);
}

// Unchecking the box is enough: it runs PollToggled(false), which stops the timer and gives up the
// lease.
void RegisterPanel::StopPoll() {
    m_poll->setChecked(false);
}

// The check box is the single switch for polling. Every refusal below unchecks it, which enters
// this slot again with on false; stopping an idle timer and resetting an empty lease then change
// nothing.
void RegisterPanel::PollToggled(bool on) {
    if (!on) {
        m_timer.stop();
        m_pollLease.reset();
        return;
    }
    if (!m_link.portOpen()) {
        Say([] { return tr("端口未打开"); }, true);
        m_poll->setChecked(false);
        return;
    }
    session::LeaseTerms terms;
    terms.holder = session::Holder::RegisterGrid;
    // The port closed or went: the loop stops at once, as its next tick would find.
    terms.ended = [this](const QString&) { StopForClosedPort(); };
    session::Borrowed borrowed = m_link.port->Borrow(std::move(terms));
    if (!borrowed.lease) {
        // The refusal comes already worded by the port, so this message keeps its text when the
        // language changes.
        Say([refusal = borrowed.refusal] { return refusal; }, true);
        m_poll->setChecked(false);
        return;
    }
    // The lease must be stored before the first tick, because PollTick takes a missing lease for a
    // closed port and would stop the poll at once.
    m_pollLease = std::move(borrowed.lease);
    m_timer.start(m_interval->value());
    PollTick();  // the first read at once, unless a request still awaits its reply
}

void RegisterPanel::PollTick() {
    // A sweep over several meters still under way counts as a request awaited.
    const bool held = m_pollLease && m_pollLease->Active();
    // Waiting frames have to count as busy: Read ends in Queue, which discards them, so ticks
    // faster than a sweep could keep the last meters from ever being asked. A skipped tick leaves
    // the timer running, and the next one tries again.
    const bool busy = !held || !m_pollLease->MaySend() || !m_queue.empty();
    switch (vantori::DecidePollTick(m_link.portOpen() && held, busy)) {
        case vantori::PollTick::Stop:
            StopForClosedPort();
            return;
        case vantori::PollTick::Skip:
            return;
        case vantori::PollTick::Send:
            break;
    }
    // Read has already said what is wrong. Unchecking keeps the same message from coming back at
    // every interval.
    if (!Read())
        m_poll->setChecked(false);
}

// Reached both from the lease's ended callback and from a tick. The first call unchecks the box,
// so a second one returns here and does not repeat the message.
void RegisterPanel::StopForClosedPort() {
    if (!m_poll->isChecked())
        return;
    m_poll->setChecked(false);
    Say([] { return tr("端口已关闭，轮询已停止"); }, true);
}

bool RegisterPanel::CheckFields(uint8_t function, const std::string& start,
                                const std::string& count, const std::string& values,
                                vantori::RegisterRadix radix) {
    if (m_link.mode() != vantori::InterfaceMode::MODE_MODBUS) {
        Say([] { return tr("寄存器请求只在 MODBUS-RTU 模式下发送，请先在主窗口选择该模式。"); },
            true);
        return false;
    }
    // Builds a trial request only for its status and drops the frame. Address 1 is a filler that
    // keeps the address out of the verdict; the real ones are checked in Targets.
    const vantori::RegisterRequest probe =
        vantori::BuildRegisterRequest(1, function, start, count, values, radix);
    switch (probe.status) {
        case vantori::RegisterInputStatus::Ok:
            return true;
        case vantori::RegisterInputStatus::BadFunction:
            Say([] { return tr("未知的功能码"); }, true);
            return false;
        case vantori::RegisterInputStatus::BadStart:
            Say(
                [radix] {
                    return radix == vantori::RegisterRadix::Hex
                               ? tr("起始寄存器须为 0000–FFFF 的十六进制数")
                               : tr("起始寄存器须为 0–65535 的数");
                },
                true);
            return false;
        case vantori::RegisterInputStatus::BadCount:
            Say(
                [] {
                    return tr("数量须为 1–%1，且不超过寄存器 65535").arg(vantori::kRegisterReadMax);
                },
                true);
            return false;
        case vantori::RegisterInputStatus::BadValue:
            SayBadValue(probe.position, radix);
            return false;
        case vantori::RegisterInputStatus::NoValue:
            Say([] { return tr("请输入写入值"); }, true);
            return false;
        case vantori::RegisterInputStatus::ExtraValue:
            Say([] { return tr("功能 06 只写一个值"); }, true);
            return false;
        case vantori::RegisterInputStatus::TooManyValues:
            Say(
                [] {
                    return tr("功能 16 最多写 %1 个值，且不超过寄存器 65535")
                        .arg(vantori::kRegisterWriteMax);
                },
                true);
            return false;
    }
    // Reached only if the status matches no case above; such a request counts as refused, without
    // a message.
    return false;
}

// The position goes into the text as the parser gave it, with no offset added here. ReadCount and
// CheckFields share this wording.
void RegisterPanel::SayBadValue(size_t position, vantori::RegisterRadix radix) {
    Say(
        [radix, position] {
            return radix == vantori::RegisterRadix::Hex
                       ? tr("第 %1 个写入值不是 0000–FFFF 的十六进制数").arg(position)
                       : tr("第 %1 个写入值不是 0–65535 的数").arg(position);
        },
        true);
}

bool RegisterPanel::CheckPortOpen() {
    if (m_link.portOpen())
        return true;
    Say([] { return tr("端口未打开"); }, true);
    return false;
}

// Returns the addresses to ask, or nullopt after saying why. An empty field means the one address
// of the main window; otherwise the text is a list with ranges, so "01-05, 0A" yields six
// addresses.
std::optional<std::vector<uint8_t>> RegisterPanel::Targets() {
    // Checked before the address: a closed port is said without a box from the main window.
    if (!CheckPortOpen())
        return std::nullopt;
    const QString text = m_addresses->text().trimmed();
    if (text.isEmpty()) {
        const auto address = m_link.checkAddress();
        if (!address) {
            Say([] { return tr("地址无效，未发送"); }, true);
            return std::nullopt;
        }
        return std::vector<uint8_t>{*address};
    }
    const vantori::AddressList list =
        vantori::ParseAddressList(vantori::InterfaceMode::MODE_MODBUS, text.toStdString());
    if (!list.Ok()) {
        Say(
            [bad = QString::fromStdString(list.bad)] {
                return tr("地址“%1”无效：须为 01–F7 的十六进制地址或范围（如 01-05），未发送")
                    .arg(bad);
            },
            true);
        return std::nullopt;
    }
    return list.addresses;
}

// Replaces whatever is still waiting with the new frames. A frame already on the line is left to
// finish, and Observe then starts the new sweep from its own SendNext.
void RegisterPanel::Queue(std::vector<std::vector<uint8_t>> frames, Role role) {
    // A request still counted as in flight while the line waits for nothing was lost with
    // its port (or its reply never judged): it no longer holds the queue.
    if (!m_link.port->AwaitingReply() && !m_link.port->SendsWaiting())
        m_inFlight.clear();
    m_queue.clear();
    for (std::vector<uint8_t>& frame : frames)
        m_queue.push_back({std::move(frame), role});
    // Set before SendNext, which works out its progress numbers from it.
    m_sweepSize = m_queue.size();
    m_message->StartSweep();
    if (m_inFlight.empty())
        SendNext();
}

// Sends the front frame if the line is free. Queue, Observe's posted call and the busy retry may
// all arrive close together; the first check lets one of them send and turns the others away.
void RegisterPanel::SendNext() {
    if (m_queue.empty() || !m_inFlight.empty())
        return;
    if (!m_link.portOpen()) {
        m_queue.clear();
        Say([] { return tr("端口未打开"); }, true);
        return;
    }
    if (m_link.port->Busy()) {
        QTimer::singleShot(kBusyRetryMs, this, &RegisterPanel::SendNext);
        return;
    }
    // The order matters: the frame is moved out and the role read while the entry is still at the
    // front, and m_inFlight is set before the send so that Observe has something to match.
    m_inFlight = std::move(m_queue.front().frame);
    m_inFlightRole = m_queue.front().role;
    m_queue.pop_front();
    m_link.sendFrame(m_inFlight);
    const QString bytes = QString::fromStdString(vantori::FormatByteList(m_inFlight)).trimmed();
    // The frame just taken is no longer in the queue, so a sweep of three shows 3 - 2 = 1 for its
    // first frame.
    const size_t sent = m_sweepSize - m_queue.size();
    const size_t size = m_sweepSize;
    m_message->Progress([bytes, sent, size] {
        return size > 1 ? tr("已发送 %1/%2：%3").arg(sent).arg(size).arg(bytes)
                        : tr("已发送 %1").arg(bytes);
    });
}

}  // namespace transactions
