/*
 * Builds the meter overview's window and joins its controls to the overview model, the model's
 * recorder, the table and the plot. The window keeps no meter data: buttons call the model or the
 * recorder, and signals from these bring the display up to date. A changed set of meters refills
 * everything through FillRows, a single reading only marks its row and the plot, and a change of
 * polling or of the outlets sets which controls can be used. Refusals come back as text, empty on
 * success, and go to the message label.
 */
#include "overview/OverviewWindow.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

#include "dialogkit/FileDialog.h"
#include "dialogkit/MessageBox.h"
#include "overview/MqttLoginRow.h"
#include "overview/OverviewModel.h"
#include "overview/OverviewPlot.h"
#include "overview/OverviewTable.h"
#include "protocol/AddressList.h"
#include "protocol/Names.h"
#include "serial/SerialLine.h"

namespace overview {
namespace {

// Least time between two column fits set off by table refreshes. FillRows fits at once, whatever
// the time.
constexpr qint64 kFitEveryMs = 1000;

}  // namespace

OverviewWindow::OverviewWindow(OverviewModel& model, QWidget* parent)
    : QWidget(parent, Qt::Window), m_model(model) {
    setWindowTitle(tr("仪表总览"));
    setAccessibleName(windowTitle());

    m_port = new QComboBox;
    m_port->setEditable(true);
    // Must stay the first entry: PortChosen, AddClicked and SetInputs know the main port by index
    // 0.
    m_port->addItem(tr("主端口"));
    m_port->addItems(vantori::SerialLine::AvailablePorts());
    m_port->setToolTip(tr("主端口，或另一个本地端口、网络端口（tcp://主机:端口）"));
    m_mode = new QComboBox;
    // The outer loop sets the order, Modbus ahead of RS485, and keeps any other mode in the name
    // table out of the choice. The mode's number travels as item data, from which AddClicked reads
    // it back.
    for (const auto mode :
         {vantori::InterfaceMode::MODE_MODBUS, vantori::InterfaceMode::MODE_RS485}) {
        for (const vantori::ModeNames& n : vantori::kModeNames) {
            if (n.mode == mode)
                m_mode->addItem(QString::fromLatin1(n.caption), int(mode));
        }
    }
    m_baud = new QComboBox;
    // The number is stored beside its text, so that PortChosen can find a speed and AddClicked can
    // read it without parsing.
    for (const int32_t baud : vantori::kLineSpeeds)
        m_baud->addItem(QString::number(baud), baud);
    m_parity = new QComboBox;
    for (const vantori::ParityNames& n : vantori::kParityNames)
        m_parity->addItem(QString::fromLatin1(n.caption), int(n.parity));
    m_addresses = new QLineEdit;
    m_addresses->setPlaceholderText(tr("如 01-04, 0A"));
    m_add = new QPushButton(tr("加入"));
    m_clear = new QPushButton(tr("全部移除"));
    m_addSearch = new QPushButton(tr("加入搜索结果"));
    m_addSearch->setToolTip(tr("主窗口上次扫描设备找到的地址，加在主端口上"));
    m_save = new QPushButton(tr("保存设置…"));
    m_save->setToolTip(
        tr("仪表、端口、名称、上下限和间隔写入总线设置文件（vantori-cli monitor --config 读它）"));
    m_load = new QPushButton(tr("载入设置…"));
    m_interval = new QSpinBox;
    m_interval->setRange(0, 3600000);
    m_interval->setSuffix(tr(" ms"));
    // Set before valueChanged is connected, so filling the box does not write back to the model.
    m_interval->setValue(m_model.Interval());
    m_start = new QPushButton(tr("开始"));
    m_stop = new QPushButton(tr("停止"));
    m_status = new QLabel;
    m_status->setWordWrap(true);
    m_message = new QLabel;
    m_message->setWordWrap(true);
    // The folder of the last log that started; LogClicked stores it only then.
    m_logFolder = new QLineEdit(QSettings().value(QStringLiteral("overview/logFolder")).toString());
    m_logFolder->setPlaceholderText(tr("读数记录的文件夹"));
    m_logBrowse = new QPushButton(tr("选择…"));
    m_logLimit = new QSpinBox;
    // The top value, 1048576 MB, becomes 2^40 bytes in the recorder's 64-bit limit.
    m_logLimit->setRange(0, 1 << 20);
    m_logLimit->setValue(QSettings().value(QStringLiteral("overview/logLimitMB"), 100).toInt());
    m_logLimit->setSuffix(tr(" MB/文件"));
    // Shown in place of the lowest value, 0, which sets no size at which a file ends.
    m_logLimit->setSpecialValueText(tr("每天一个文件"));
    m_logLimit->setToolTip(tr("每天（UTC）开始新文件，文件达到此大小也开始新文件；0：只按天"));
    // Made without a caption, like the publish button below: ShowOutlets words both by what the
    // recorder is doing.
    m_log = new QPushButton;
    m_mqttUrl = new QLineEdit(QSettings().value(QStringLiteral("overview/mqttUrl")).toString());
    m_mqttUrl->setPlaceholderText(tr("mqtt://主机:1883/前缀"));
    m_mqttUrl->setToolTip(
        tr("每个读数以 JSON 发布到 前缀/端口/地址，仪表状态保留在 前缀/端口/地址/status"));
    m_publish = new QPushButton;
    m_login = new MqttLoginRow;
    m_outlets = new QLabel;
    m_outlets->setWordWrap(true);

    auto* form = new QFormLayout;
    auto* portLabel = new QLabel(tr("端口："));
    portLabel->setBuddy(m_port);
    form->addRow(portLabel, m_port);
    auto* line = new QHBoxLayout;
    line->addWidget(m_mode);
    line->addWidget(m_baud);
    line->addWidget(m_parity);
    auto* lineLabel = new QLabel(tr("模式、波特率、校验位："));
    lineLabel->setBuddy(m_mode);
    form->addRow(lineLabel, line);
    auto* addressLabel = new QLabel(tr("地址："));
    addressLabel->setBuddy(m_addresses);
    auto* addressRow = new QHBoxLayout;
    addressRow->addWidget(m_addresses, 1);
    addressRow->addWidget(m_add);
    addressRow->addWidget(m_addSearch);
    addressRow->addWidget(m_clear);
    addressRow->addWidget(m_save);
    addressRow->addWidget(m_load);
    form->addRow(addressLabel, addressRow);
    auto* intervalLabel = new QLabel(tr("每台间隔："));
    intervalLabel->setBuddy(m_interval);
    auto* run = new QHBoxLayout;
    run->addWidget(m_interval);
    run->addWidget(m_start);
    run->addWidget(m_stop);
    run->addStretch();
    form->addRow(intervalLabel, run);
    auto* logLabel = new QLabel(tr("记录读数："));
    logLabel->setBuddy(m_logFolder);
    auto* logRow = new QHBoxLayout;
    logRow->addWidget(m_logFolder, 1);
    logRow->addWidget(m_logBrowse);
    logRow->addWidget(m_logLimit);
    logRow->addWidget(m_log);
    form->addRow(logLabel, logRow);
    auto* mqttLabel = new QLabel(tr("MQTT："));
    mqttLabel->setBuddy(m_mqttUrl);
    auto* mqttRow = new QHBoxLayout;
    mqttRow->addWidget(m_mqttUrl, 1);
    mqttRow->addWidget(m_publish);
    form->addRow(mqttLabel, mqttRow);
    form->addRow(tr("MQTT 登录："), m_login);

    // Owned by the window, because a view does not take over the model it is given.
    m_rows = new OverviewTable(m_model, this);
    m_table = new QTableView;
    m_table->setModel(m_rows);
    m_table->setAccessibleName(tr("仪表"));
    m_table->verticalHeader()->hide();
    // Sized from the rows in view only (FitColumns); the user may widen any column.
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_table->horizontalHeader()->setResizeContentsPrecision(0);
    m_table->horizontalHeader()->setStretchLastSection(true);
    // Every row as high as the font makes it: no row is measured to lay out the rest.
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The rows have a fixed height, so a wrapped second line would have no room.
    m_table->setWordWrap(false);
    m_plot = new OverviewPlot(m_model);

    auto* split = new QSplitter(Qt::Vertical);
    split->addWidget(m_table);
    split->addWidget(m_plot);
    // The table first: it takes most of what the window gives, the plot the rest.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_message);
    layout->addWidget(m_status);
    layout->addWidget(m_outlets);
    layout->addWidget(split, 1);
    resize(1000, 780);

    // Connected only after the controls have their first values, so that none of the handlers runs
    // on a half-built window. The calls at the end of the constructor then bring the display up to
    // date once.
    connect(m_add, &QPushButton::clicked, this, &OverviewWindow::AddClicked);
    connect(m_addresses, &QLineEdit::returnPressed, this, &OverviewWindow::AddClicked);
    connect(m_clear, &QPushButton::clicked, this, [this] {
        // Every meter goes with its name and limits: the user says so first.
        const size_t n = m_model.Meters().size();
        if (n == 0)
            return;
        if (dialogkit::MessageBox(this, tr("移除全部 %1 台仪表及其名称和限值吗？").arg(n), {},
                                  dialogkit::MbButtons::OkCancel,
                                  dialogkit::MbIcon::Question) == dialogkit::kIdOk)
            m_model.Clear();
    });
    connect(m_save, &QPushButton::clicked, this, &OverviewWindow::SaveClicked);
    connect(m_load, &QPushButton::clicked, this, &OverviewWindow::LoadClicked);
    connect(m_addSearch, &QPushButton::clicked, this, [this] {
        const QString refused = m_model.AddSearchFinds();
        m_message->setText(refused.isEmpty() ? tr("已加入搜索到的设备") : refused);
    });
    // Fires when an entry is chosen, not while a port is being typed.
    connect(m_port, &QComboBox::currentIndexChanged, this, &OverviewWindow::PortChosen);
    connect(m_interval, &QSpinBox::valueChanged, this, [this](int ms) { m_model.SetInterval(ms); });
    connect(m_start, &QPushButton::clicked, this, [this] { m_model.Start(); });
    connect(m_stop, &QPushButton::clicked, this, [this] { m_model.Stop(); });
    connect(m_rows, &OverviewTable::plotChanged, m_plot, &OverviewPlot::Changed);
    // The clock is not valid before the first fit. After that, refreshes less than a second from
    // the last fit leave the widths alone, as measuring the cells on every refresh would be wasted
    // work.
    connect(m_rows, &OverviewTable::refreshed, this, [this] {
        if (!m_fitted.isValid() || m_fitted.elapsed() >= kFitEveryMs)
            FitColumns();
    });
    connect(&m_model, &OverviewModel::metersChanged, this, &OverviewWindow::FillRows);
    // Safe to call for every reading: the table and the plot each gather changes behind a timer of
    // their own.
    connect(&m_model, &OverviewModel::meterUpdated, this, [this](int row) {
        m_rows->RowChanged(row);
        m_plot->Changed();
    });
    connect(&m_model, &OverviewModel::statesChanged, this, &OverviewWindow::ShowStates);
    connect(m_logBrowse, &QPushButton::clicked, this, [this] {
        const QString folder =
            dialogkit::GetExistingFolder(this, tr("读数记录的文件夹"), m_logFolder->text()).path;
        // An empty path leaves the folder in the field as it was.
        if (!folder.isEmpty())
            m_logFolder->setText(folder);
    });
    connect(m_log, &QPushButton::clicked, this, &OverviewWindow::LogClicked);
    connect(m_publish, &QPushButton::clicked, this, &OverviewWindow::PublishClicked);
    connect(m_login, &MqttLoginRow::forgetClicked, this, &OverviewWindow::ForgetClicked);
    // The recorder is reached through the model and can already be logging or publishing when this
    // window is made. That is why ShowOutlets is also called once below instead of waiting for the
    // first signal.
    connect(&m_model.Recorder(), &OverviewRecorder::changed, this, &OverviewWindow::ShowOutlets);
    connect(&m_model.Recorder(), &OverviewRecorder::told, m_message, &QLabel::setText);
    // The first entry became current before the connection was made, so the main port's line
    // setting has to be fetched by hand.
    PortChosen();
    FillRows();
    ShowStates();
    ShowOutlets();
}

// What the user has entered, for SetInputs to put back. The values must stand in the order of the
// struct's fields. Mode, baud rate and parity are kept as list positions, not as texts, and the
// MQTT password is not among them.
OverviewInputs OverviewWindow::Inputs() const {
    return {m_port->currentText(),    m_mode->currentIndex(), m_baud->currentIndex(),
            m_parity->currentIndex(), m_addresses->text(),    m_logFolder->text(),
            m_logLimit->value(),      m_mqttUrl->text(),      m_login->UserEdit()->text(),
            m_login->CaEdit()->text()};
}

void OverviewWindow::SetInputs(const OverviewInputs& in) {
    // The main port's entry is worded anew: the choice of it stays the choice of it.
    const int port = m_port->findText(in.port);
    // findText gives -1 for a port that is not in the list, such as a typed network address; it
    // then goes back into the edit field as text.
    if (port > 0)
        m_port->setCurrentIndex(port);
    else if (in.port != m_port->itemText(0) && !in.port.isEmpty())
        m_port->setEditText(in.port);
    // These replace the main port's line setting, which the constructor has already filled in.
    m_mode->setCurrentIndex(in.mode);
    m_baud->setCurrentIndex(in.baud);
    m_parity->setCurrentIndex(in.parity);
    m_addresses->setText(in.addresses);
    m_logFolder->setText(in.logFolder);
    m_logLimit->setValue(in.logLimit);
    m_mqttUrl->setText(in.mqttUrl);
    m_login->UserEdit()->setText(in.mqttUser);
    m_login->CaEdit()->setText(in.mqttCa);
}

// Any other port keeps the baud rate and parity now chosen, since only the main port has a setting
// to start from.
void OverviewWindow::PortChosen() {
    // The main port starts at the main window's line setting.
    if (m_port->currentIndex() != 0)
        return;
    const PortLine main = m_model.MainLine();
    // Looked up by the stored number, not by the caption.
    m_baud->setCurrentIndex(m_baud->findData(main.baud));
    m_parity->setCurrentIndex(m_parity->findData(int(main.parity)));
}

void OverviewWindow::AddClicked() {
    const QString text = m_port->currentText().trimmed();
    // Typing over an editable box leaves its index where it was. With the main port chosen and
    // COM7 typed over it, the index is still 0, and only the text tells that another port is
    // meant.
    const bool main = m_port->currentIndex() == 0 && text == m_port->itemText(0);
    if (!main && text.isEmpty()) {
        m_message->setText(tr("请选择或输入端口"));
        return;
    }
    const auto mode = vantori::InterfaceMode(m_mode->currentData().toInt());
    // Parsed under the chosen mode, because the mode decides which addresses are valid.
    const vantori::AddressList list =
        vantori::ParseAddressList(mode, m_addresses->text().toStdString());
    // One bad part refuses the whole list, so no meter is added from the rest; the message names
    // that part.
    if (!list.Ok()) {
        m_message->setText(tr("不是该模式的地址或范围：%1").arg(QString::fromStdString(list.bad)));
        return;
    }
    const PortLine line{m_baud->currentData().toInt(),
                        vantori::Parity(m_parity->currentData().toInt())};
    // The model knows the main port by an empty name, so its caption, which is translated, never
    // gets there.
    const QString refused = m_model.Add(main ? QString() : text, line, mode, list.addresses);
    ShowMessage(refused, int(list.addresses.size()));
}

// An empty refusal means success; the count is used only then.
void OverviewWindow::ShowMessage(const QString& refused, int count) {
    m_message->setText(refused.isEmpty() ? tr("已加入 %1 台").arg(count) : refused);
}

void OverviewWindow::FillRows() {
    // First the reset, so that the fit below measures the new rows. ShowStates comes along because
    // Start depends on there being a meter.
    m_rows->Reset();
    FitColumns();
    m_plot->Changed();
    ShowStates();
}

void OverviewWindow::FitColumns() {
    // Restarted on every fit, also one from FillRows, so the next refresh does not measure the
    // same cells again.
    m_fitted.start();
    QHeaderView* header = m_table->horizontalHeader();
    // The last column stretches to the edge; the others grow to what they show, and never
    // shrink under the user's widening or a reading that was briefly longer.
    for (int col = 0; col + 1 < ColumnCount; ++col) {
        // The old width is the lower bound: a column at 120 whose contents need 80 goes back to
        // 120, while one that needs 150 stays at 150.
        const int had = header->sectionSize(col);
        m_table->resizeColumnToContents(col);
        if (header->sectionSize(col) < had)
            header->resizeSection(col, had);
    }
}

// Whatever changes the meters as a set, or their interval, is locked while polling runs. Saving
// stays open, as it only reads them. Start also needs at least one meter.
void OverviewWindow::ShowStates() {
    const bool running = m_model.Running();
    m_start->setEnabled(!running && !m_model.Meters().empty());
    m_stop->setEnabled(running);
    m_add->setEnabled(!running);
    m_clear->setEnabled(!running);
    m_load->setEnabled(!running);
    m_addSearch->setEnabled(!running);
    m_interval->setEnabled(!running);
    m_status->setText(m_model.PortStates().join(QLatin1Char('\n')));
}

}  // namespace overview

namespace overview {

void OverviewWindow::SaveClicked() {
    const QString path =
        dialogkit::GetSaveFileName(this, tr("保存总览设置"), QString(), {tr("总线设置 (*.toml)")})
            .path;
    // No path means that no file was chosen; the last message stays.
    if (path.isEmpty())
        return;
    const QString why = m_model.SaveSetup(path);
    m_message->setText(why.isEmpty() ? tr("设置已保存到 %1").arg(path) : why);
}

void OverviewWindow::LoadClicked() {
    const QString path =
        dialogkit::GetOpenFileName(this, tr("载入总览设置"), QString(), {tr("总线设置 (*.toml)")})
            .path;
    if (path.isEmpty())
        return;
    const QString why = m_model.LoadSetup(path);
    // The file brings its own timing, so the box must follow the model, or it would go on showing
    // the interval from before.
    if (why.isEmpty())
        m_interval->setValue(m_model.Interval());
    m_message->setText(why.isEmpty() ? tr("已载入 %1").arg(path) : why);
}

// One button for both directions: what the recorder is doing now decides whether a click stops or
// starts.
void OverviewWindow::LogClicked() {
    OverviewRecorder& recorder = m_model.Recorder();
    if (recorder.Logging()) {
        recorder.StopLog();
        m_message->setText(tr("已停止记录"));
        return;
    }
    const QString why = recorder.StartLog(m_logFolder->text().trimmed(), m_logLimit->value());
    // Remembered only after a start that worked, so a refused folder does not come back in the
    // next window.
    if (why.isEmpty()) {
        QSettings().setValue(QStringLiteral("overview/logFolder"), m_logFolder->text().trimmed());
        QSettings().setValue(QStringLiteral("overview/logLimitMB"), m_logLimit->value());
    }
    m_message->setText(why.isEmpty() ? tr("开始记录读数") : why);
}

// Starts in two steps. The address is checked at once; then the login row completes the target and
// answers through one of two callbacks, possibly after this method has returned. Stopping is done
// on the spot.
void OverviewWindow::PublishClicked() {
    OverviewRecorder& recorder = m_model.Recorder();
    if (recorder.Publishing()) {
        recorder.StopMqtt();
        m_message->setText(tr("已停止发布"));
        return;
    }
    vantori::MqttTarget target;
    // Checked before the login is asked for, so a mistyped address is told without going to the
    // keyring.
    if (const QString why = OverviewRecorder::ParseMqtt(m_mqttUrl->text(), target);
        !why.isEmpty()) {
        m_message->setText(why);
        return;
    }
    // The password may come from the keyring, later: the button waits for it.
    m_publish->setEnabled(false);
    // The first callback gets the target with its login and perhaps a note, the second a reason
    // for giving up. Each has to enable the button again, or it would stay grey after that
    // outcome.
    m_login->Fill(
        std::move(target),
        [this](vantori::MqttTarget login, const QString& note) {
            m_publish->setEnabled(true);
            OverviewRecorder& r = m_model.Recorder();
            // Asked again, since time may have passed since the click: a publisher already running
            // is not replaced.
            const QString why = r.Publishing() ? QString() : r.StartMqtt(std::move(login));
            if (!why.isEmpty()) {
                m_message->setText(why);
                return;
            }
            // Reached only when StartMqtt did not refuse: an address that failed to start is not
            // stored, and the login row is not told of a start.
            QSettings().setValue(QStringLiteral("overview/mqttUrl"), m_mqttUrl->text().trimmed());
            m_login->Started();
            m_message->setText(note.isEmpty() ? tr("开始发布到 MQTT")
                                              : tr("开始发布到 MQTT（%1）").arg(note));
        },
        [this](const QString& why) {
            m_publish->setEnabled(true);
            m_message->setText(why);
        });
}

// The target read from the address tells the login row which login is meant, so without a valid
// address nothing is forgotten.
void OverviewWindow::ForgetClicked() {
    vantori::MqttTarget target;
    if (const QString why = OverviewRecorder::ParseMqtt(m_mqttUrl->text(), target);
        !why.isEmpty()) {
        m_message->setText(why);
        return;
    }
    // The outcome arrives through the callback, and its text is shown as it comes.
    m_login->Forget(target, [this](const QString& told) { m_message->setText(told); });
}

// Runs on each changed signal of the recorder, so also about once a second while an outlet is on;
// this keeps the counts in the state text current.
void OverviewWindow::ShowOutlets() {
    const OverviewRecorder& recorder = m_model.Recorder();
    m_log->setText(recorder.Logging() ? tr("停止记录") : tr("开始记录"));
    // The recorder took folder and size limit at the start and does not read these fields again.
    // They are locked while it logs, so that they show what is in force; the MQTT fields below
    // follow the same rule.
    m_logFolder->setEnabled(!recorder.Logging());
    m_logBrowse->setEnabled(!recorder.Logging());
    m_logLimit->setEnabled(!recorder.Logging());
    m_publish->setText(recorder.Publishing() ? tr("停止发布") : tr("开始发布"));
    m_mqttUrl->setEnabled(!recorder.Publishing());
    m_login->setEnabled(!recorder.Publishing());
    m_outlets->setText(recorder.StateText());
}

}  // namespace overview
