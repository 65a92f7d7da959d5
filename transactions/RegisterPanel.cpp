#include "transactions/RegisterPanel.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "protocol/HexText.h"
#include "protocol/ModbusRtu.h"
#include "protocol/RegisterRequest.h"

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
    m_message->setAccessibleName(tr("寄存器信息"));
    m_message->setWordWrap(true);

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
    layout->addWidget(new QLabel(tr("发往主窗口地址框中的 MODBUS-RTU 地址，应答见通信记录表格。")));
    layout->addLayout(form);
    layout->addWidget(m_send, 0, Qt::AlignLeft);
    layout->addWidget(m_message);
    layout->addStretch(1);

    connect(m_function, &QComboBox::currentIndexChanged, this, &RegisterPanel::FunctionChanged);
    connect(m_send, &QPushButton::clicked, this, &RegisterPanel::Send);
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
    if (m_link.mode() != vantori::InterfaceMode::MODE_MODBUS) {
        Say(tr("寄存器请求只在 MODBUS-RTU 模式下发送，请先在主窗口选择该模式。"), true);
        return false;
    }
    const auto radix =
        m_hex->isChecked() ? vantori::RegisterRadix::Hex : vantori::RegisterRadix::Decimal;
    // Checked before the address: a wrong field is said without a box from the main window.
    const auto function = static_cast<uint8_t>(m_function->currentData().toInt());
    const vantori::RegisterRequest probe = vantori::BuildRegisterRequest(
        1, function, m_start->text().toStdString(), m_count->text().toStdString(),
        m_values->text().toStdString(), radix);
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
    const vantori::RegisterRequest request = vantori::BuildRegisterRequest(
        *address, function, m_start->text().toStdString(), m_count->text().toStdString(),
        m_values->text().toStdString(), radix);
    m_link.sendFrame(request.frame);
    Say(tr("已发送 %1")
            .arg(QString::fromStdString(vantori::FormatByteList(request.frame)).trimmed()),
        false);
    return true;
}

}  // namespace transactions
