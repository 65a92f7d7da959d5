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

#include "protocol/HexText.h"
#include "protocol/ModbusRtu.h"
#include "protocol/PollPlan.h"
#include "protocol/RegisterRequest.h"
#include "transactions/RegisterGrid.h"

namespace transactions {

RegisterPanel::RegisterPanel(const WindowLink& link, QWidget* parent)
    : QWidget(parent), m_link(link) {
    m_function = new QComboBox;
    m_function->setAccessibleName(tr("功能码"));
    m_function->addItem(tr("03 读保持寄存器"), vantori::kModbusReadHolding);
    m_function->addItem(tr("04 读输入寄存器"), vantori::kModbusReadInput);
    m_function->addItem(tr("06 写单个寄存器"), vantori::kModbusWriteSingle);
    m_function->addItem(tr("16 写多个寄存器"), vantori::kModbusWriteMultiple);
    m_start = new QLineEdit(QStringLiteral("0"));
    m_start->setAccessibleName(tr("起始寄存器"));
    m_count = new QLineEdit(QStringLiteral("1"));
    m_count->setAccessibleName(tr("数量"));
    m_values = new QLineEdit;
    m_values->setAccessibleName(tr("写入值"));
    m_values->setPlaceholderText(tr("以空格或逗号分隔"));
    m_decimal = new QRadioButton(tr("十进制"));
    m_hex = new QRadioButton(tr("十六进制"));
    m_decimal->setChecked(true);
    m_send = new QPushButton(tr("发送"));
    m_message = new QLabel;
    m_message->setAccessibleDescription(tr("寄存器信息"));
    m_message->setWordWrap(true);
    m_grid = new RegisterGrid;
    m_read = new QPushButton(tr("读取"));
    m_read->setToolTip(
        tr("按起始和数量读取到下面的表格（功能 04 读输入寄存器，其余读保持寄存器）"));
    m_poll = new QCheckBox(tr("轮询"));
    m_interval = new QSpinBox;
    m_interval->setAccessibleName(tr("轮询间隔"));
    m_interval->setRange(vantori::kMinPollIntervalMs, 3600000);
    m_interval->setValue(1000);
    m_interval->setSuffix(tr(" ms"));
    m_timer.setTimerType(Qt::PreciseTimer);

    auto* radix = new QHBoxLayout;
    radix->addWidget(m_decimal);
    radix->addWidget(m_hex);
    radix->addStretch(1);
    auto* form = new QFormLayout;
    form->addRow(tr("功能"), m_function);
    form->addRow(tr("起始 (0–65535)"), m_start);
    form->addRow(tr("数量 (读 1–125)"), m_count);
    form->addRow(tr("写入值 (0–65535)"), m_values);
    form->addRow(tr("数制"), radix);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(
        tr("发往主窗口地址框中的 MODBUS-RTU "
           "地址，应答见通信记录表格；读取的应答填入下面的寄存器表格，编辑其中的值即写入。")));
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

    connect(m_function, &QComboBox::currentIndexChanged, this, &RegisterPanel::FunctionChanged);
    connect(m_send, &QPushButton::clicked, this, &RegisterPanel::Send);
    connect(m_read, &QPushButton::clicked, this, &RegisterPanel::Read);
    connect(m_poll, &QCheckBox::toggled, this, &RegisterPanel::PollToggled);
    connect(&m_timer, &QTimer::timeout, this, &RegisterPanel::PollTick);
    connect(m_interval, &QSpinBox::valueChanged, this, [this](int ms) {
        if (m_timer.isActive())
            m_timer.setInterval(ms);
    });
    connect(m_grid, &RegisterGrid::writeRequested, this, &RegisterPanel::Write);
    connect(m_grid, &RegisterGrid::writeRefused, this,
            [this](const QString& why) { Say(why, true); });
    FunctionChanged();
}

void RegisterPanel::FunctionChanged() {
    const int f = m_function->currentData().toInt();
    const bool read = f == vantori::kModbusReadHolding || f == vantori::kModbusReadInput;
    m_count->setEnabled(read);
    m_values->setEnabled(!read);
}

void RegisterPanel::Say(const QString& text, bool error) {
    m_message->setText(text);
    m_message->setStyleSheet(error ? QStringLiteral("color: #C01C1C") : QString());
}

bool RegisterPanel::Send() {
    const auto radix =
        m_hex->isChecked() ? vantori::RegisterRadix::Hex : vantori::RegisterRadix::Decimal;
    return SendRequest(static_cast<uint8_t>(m_function->currentData().toInt()),
                       m_start->text().toStdString(), m_count->text().toStdString(),
                       m_values->text().toStdString(), radix);
}

bool RegisterPanel::Read() {
    const auto radix =
        m_hex->isChecked() ? vantori::RegisterRadix::Hex : vantori::RegisterRadix::Decimal;
    const uint8_t function = m_function->currentData().toInt() == vantori::kModbusReadInput
                                 ? vantori::kModbusReadInput
                                 : vantori::kModbusReadHolding;
    const std::string start = m_start->text().toStdString();
    const std::string count = m_count->text().toStdString();
    if (!SendRequest(function, start, count, {}, radix))
        return false;
    // The request left, so both numbers parsed.
    m_readFunction = function;
    m_readStart = *vantori::ParseRegisterNumber(start, radix);
    m_readCount = *vantori::ParseRegisterNumber(count, vantori::RegisterRadix::Decimal);
    m_grid->SetRange(function, m_readStart, m_readCount,
                     m_link.profile ? m_link.profile() : vantori::GenericProfile());
    return true;
}

void RegisterPanel::Observe(const vantori::Transaction& t) {
    if (m_readCount == 0)
        return;
    if (const auto words = vantori::RegisterReadWords(t, m_readFunction, m_readStart, m_readCount))
        m_grid->SetWords(*words);
}

void RegisterPanel::Write(uint16_t reg, const std::vector<uint16_t>& words) {
    std::string values;
    for (const uint16_t w : words)
        values += std::to_string(w) + ' ';
    SendRequest(words.size() == 1 ? vantori::kModbusWriteSingle : vantori::kModbusWriteMultiple,
                std::to_string(reg), {}, values, vantori::RegisterRadix::Decimal);
}

void RegisterPanel::PollToggled(bool on) {
    if (!on) {
        m_timer.stop();
        return;
    }
    if (!m_link.portOpen()) {
        Say(tr("端口未打开"), true);
        m_poll->setChecked(false);
        return;
    }
    m_timer.start(m_interval->value());
    PollTick();  // the first read at once, unless a request still awaits its reply
}

void RegisterPanel::PollTick() {
    switch (vantori::DecidePollTick(m_link.portOpen(), m_link.awaitingReply())) {
        case vantori::PollTick::Stop:
            m_poll->setChecked(false);
            Say(tr("端口已关闭，轮询已停止"), true);
            return;
        case vantori::PollTick::Skip:
            return;
        case vantori::PollTick::Send:
            break;
    }
    if (!Read())
        m_poll->setChecked(false);
}

bool RegisterPanel::SendRequest(uint8_t function, const std::string& start,
                                const std::string& count, const std::string& values,
                                vantori::RegisterRadix radix) {
    if (m_link.mode() != vantori::InterfaceMode::MODE_MODBUS) {
        Say(tr("寄存器请求只在 MODBUS-RTU 模式下发送，请先在主窗口选择该模式。"), true);
        return false;
    }
    // Checked before the address: a wrong field is said without a box from the main window.
    const vantori::RegisterRequest probe =
        vantori::BuildRegisterRequest(1, function, start, count, values, radix);
    switch (probe.status) {
        case vantori::RegisterInputStatus::Ok:
            break;
        case vantori::RegisterInputStatus::BadFunction:
            Say(tr("未知的功能码"), true);
            return false;
        case vantori::RegisterInputStatus::BadStart:
            Say(tr("起始寄存器须为 0–65535 的数"), true);
            return false;
        case vantori::RegisterInputStatus::BadCount:
            Say(tr("数量须为 1–%1，且不超过寄存器 65535").arg(vantori::kRegisterReadMax), true);
            return false;
        case vantori::RegisterInputStatus::BadValue:
            Say(tr("第 %1 个写入值不是 0–65535 的数").arg(probe.position), true);
            return false;
        case vantori::RegisterInputStatus::NoValue:
            Say(tr("请输入写入值"), true);
            return false;
        case vantori::RegisterInputStatus::ExtraValue:
            Say(tr("功能 06 只写一个值"), true);
            return false;
        case vantori::RegisterInputStatus::TooManyValues:
            Say(tr("功能 16 最多写 %1 个值，且不超过寄存器 65535").arg(vantori::kRegisterWriteMax),
                true);
            return false;
    }
    if (!m_link.portOpen()) {
        Say(tr("端口未打开"), true);
        return false;
    }
    const auto address = m_link.checkAddress();
    if (!address) {
        Say(tr("地址无效，未发送"), true);
        return false;
    }
    const vantori::RegisterRequest request =
        vantori::BuildRegisterRequest(*address, function, start, count, values, radix);
    m_link.sendFrame(request.frame);
    Say(tr("已发送 %1")
            .arg(QString::fromStdString(vantori::FormatByteList(request.frame)).trimmed()),
        false);
    return true;
}

}  // namespace transactions
