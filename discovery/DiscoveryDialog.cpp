/*
 * Turns the user's choice of interface modes, line speeds, parities and address ranges into a
 * discovery run and shows what answered. Choice() reads the controls into a DiscoveryChoice;
 * StartClicked checks it, saves it and hands it to the runner, whose probing, found, skipped and
 * finished signals then drive the status line, progress bar, table and noise list. m_finds and the
 * table rows grow and are emptied together, so a row number is also an index into m_finds. Status
 * words are kept as functions rather than text, so that Retranslate can word them again in another
 * language.
 */
#include "discovery/DiscoveryDialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "protocol/Address.h"
#include "protocol/HexText.h"
#include "protocol/Names.h"

namespace discovery {
namespace {

// NamesOf may give null for a mode; the caption is then an empty string.
QString ModeName(vantori::InterfaceMode mode) {
    const vantori::ModeNames* names = vantori::NamesOf(mode);
    return names ? QLatin1String(names->caption) : QString();
}

// The length is passed along because a string_view need not end in a null character.
QString Key(std::string_view key) {
    return QString::fromLatin1(key.data(), qsizetype(key.size()));
}

// Unlike ModeName, this needs a mode that NamesOf knows: the pointer is used unchecked.
QString Key(vantori::InterfaceMode mode) {
    return Key(vantori::NamesOf(mode)->key);
}

QString Key(vantori::Parity parity) {
    return Key(vantori::NamesOf(parity).key);
}

QString Caption(vantori::Parity parity) {
    return QLatin1String(vantori::NamesOf(parity).caption);
}

QString Seconds(std::chrono::microseconds us) {
    return QString::fromStdString(vantori::SecondsText(us));
}

// MODBUS-RTU addresses as the window writes them everywhere: two hexadecimal digits.
class HexAddressBox : public QSpinBox {
  public:
    // The base also governs how typed text is read: typing 10 gives the value 16, in step with
    // what textFromValue writes for it.
    HexAddressBox() { setDisplayIntegerBase(16); }

  protected:
    QString textFromValue(int value) const override {
        return QString::fromStdString(
            vantori::FormatDeviceAddress(vantori::InterfaceMode::MODE_MODBUS, uint8_t(value)));
    }
};

}  // namespace

// Speed, parity, mode, in that order. The two captions go in through one arg() call, so a percent
// sign in the first could not be taken for the place of the second.
QString SettingName(const vantori::DiscoverySetting& s) {
    return QStringLiteral("%1 %2 %3")
        .arg(s.baud)
        .arg(QLatin1String(vantori::NamesOf(s.parity).caption), ModeName(s.mode));
}

// Builds the widgets without their translatable words, restores the stored choice, connects the
// signals and lets Retranslate fill in the words. The runner is held by reference and must outlive
// the dialog's use of it; portOpen is asked anew at each click on Start.
DiscoveryDialog::DiscoveryDialog(DiscoveryRunner& runner, std::function<bool()> portOpen,
                                 QWidget* parent)
    : QDialog(parent), m_runner(runner), m_portOpen(std::move(portOpen)) {
    setModal(false);

    auto* modes = m_modesGroup = new QGroupBox;
    m_modbus = new QCheckBox(ModeName(vantori::InterfaceMode::MODE_MODBUS));
    m_rs485 = new QCheckBox(ModeName(vantori::InterfaceMode::MODE_RS485));
    m_modbus->setChecked(true);
    m_rs485->setChecked(true);
    auto* modesLayout = new QVBoxLayout(modes);
    modesLayout->addWidget(m_modbus);
    modesLayout->addWidget(m_rs485);

    auto* parities = m_paritiesGroup = new QGroupBox;
    m_none = new QCheckBox(Caption(vantori::Parity::None));
    m_odd = new QCheckBox(Caption(vantori::Parity::Odd));
    m_even = new QCheckBox(Caption(vantori::Parity::Even));
    auto* paritiesLayout = new QVBoxLayout(parities);
    // This is the order on screen; Choice() lists the parities in an order of its own.
    for (QCheckBox* box : {m_none, m_even, m_odd}) {
        box->setChecked(true);
        paritiesLayout->addWidget(box);
    }

    auto* speeds = m_speedsGroup = new QGroupBox;
    m_speeds = new QListWidget;
    for (const int32_t baud : vantori::kLineSpeeds) {
        auto* item = new QListWidgetItem(QString::number(baud), m_speeds);
        // Choice() reads the speed from this number, while SaveChoice and RestoreChoice go by the
        // item's text.
        item->setData(Qt::UserRole, baud);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    (new QVBoxLayout(speeds))->addWidget(m_speeds);

    // Each mode's range in the base its addresses are written in everywhere else.
    auto* addresses = m_addressesGroup = new QGroupBox;
    const vantori::DiscoveryChoice defaults;
    m_modbusFirst = new HexAddressBox;
    m_modbusLast = new HexAddressBox;
    // The range comes before the value: a new QSpinBox runs from 0 to 99 and setValue clamps, so a
    // value of 120 set first would stay at 99.
    for (QSpinBox* box : {m_modbusFirst, m_modbusLast})
        box->setRange(1, vantori::kMaxModbusAddress);
    m_modbusFirst->setValue(defaults.modbusAddresses.first);
    m_modbusLast->setValue(defaults.modbusAddresses.last);
    m_rs485First = new QSpinBox;
    m_rs485Last = new QSpinBox;
    for (QSpinBox* box : {m_rs485First, m_rs485Last})
        box->setRange(0, vantori::kMaxRs485Address);
    m_rs485First->setValue(defaults.rs485Addresses.first);
    m_rs485Last->setValue(defaults.rs485Addresses.last);
    m_findAll = new QCheckBox;
    m_modbusRangeLabel = new QLabel;
    m_rs485RangeLabel = new QLabel;
    m_modbusTo = new QLabel;
    m_rs485To = new QLabel;
    auto* addressLayout = new QGridLayout(addresses);
    addressLayout->addWidget(m_modbusRangeLabel, 0, 0);
    addressLayout->addWidget(m_modbusFirst, 0, 1);
    addressLayout->addWidget(m_modbusTo, 0, 2);
    addressLayout->addWidget(m_modbusLast, 0, 3);
    addressLayout->addWidget(m_rs485RangeLabel, 1, 0);
    addressLayout->addWidget(m_rs485First, 1, 1);
    addressLayout->addWidget(m_rs485To, 1, 2);
    addressLayout->addWidget(m_rs485Last, 1, 3);
    addressLayout->addWidget(m_findAll, 2, 0, 1, 4);

    m_start = new QPushButton;
    m_stop = new QPushButton;
    m_use = new QPushButton;
    m_stop->setEnabled(false);
    m_use->setEnabled(false);
    m_addAll = new QPushButton;
    m_addAll->setEnabled(false);
    m_progress = new QProgressBar;
    // With a range of 0 to 0 Qt would show a moving busy bar; 0 to 1 at value 0 shows an empty
    // one.
    m_progress->setRange(0, 1);
    m_progress->setValue(0);
    m_status = new QLabel;
    m_status->setWordWrap(true);
    m_estimate = new QLabel;
    auto* note = m_note = new QLabel;
    note->setWordWrap(true);

    // The six columns are filled by position in OnFound and named in the same order in
    // Retranslate.
    m_table = new QTableWidget(0, 6);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_noise = new QListWidget;
    m_findsLabel = new QLabel;
    m_noiseLabel = new QLabel;
    // Names by role, for outside test drivers.
    m_modbus->setObjectName(QStringLiteral("modbus"));
    m_rs485->setObjectName(QStringLiteral("rs485"));
    m_none->setObjectName(QStringLiteral("none"));
    m_odd->setObjectName(QStringLiteral("odd"));
    m_even->setObjectName(QStringLiteral("even"));
    m_findAll->setObjectName(QStringLiteral("findAll"));

    auto* choices = new QHBoxLayout;
    choices->addWidget(modes);
    choices->addWidget(speeds);
    choices->addWidget(parities);
    choices->addWidget(addresses);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_start);
    buttons->addWidget(m_stop);
    buttons->addStretch();
    buttons->addWidget(m_use);
    buttons->addWidget(m_addAll);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(choices);
    layout->addWidget(note);
    layout->addWidget(m_estimate);
    layout->addLayout(buttons);
    layout->addWidget(m_progress);
    layout->addWidget(m_status);
    layout->addWidget(m_findsLabel);
    layout->addWidget(m_table, 2);
    layout->addWidget(m_noiseLabel);
    layout->addWidget(m_noise, 1);

    // Restored before the signals are connected, so the boxes do not each recompute the estimate;
    // Retranslate does that once at the end.
    RestoreChoice();
    connect(m_start, &QPushButton::clicked, this, &DiscoveryDialog::StartClicked);
    connect(m_stop, &QPushButton::clicked, this, [this] { StopRun([] { return tr("已停止"); }); });
    connect(m_use, &QPushButton::clicked, this, [this] {
        // currentRow is -1 when the table has no current cell, so the sign is tested before the
        // cast to size_t.
        const int row = m_table->currentRow();
        if (row >= 0 && size_t(row) < m_finds.size())
            emit useSetting(m_finds[size_t(row)]);
    });
    connect(m_addAll, &QPushButton::clicked, this, [this] {
        if (!m_runner.IsRunning() && !m_finds.empty())
            emit addAllToOverview(m_finds);
    });
    // Rows can be selected while a run is still adding them, but the button waits for the end of
    // the run.
    connect(m_table, &QTableWidget::itemSelectionChanged, this,
            [this] { m_use->setEnabled(!m_runner.IsRunning() && m_table->currentRow() >= 0); });
    connect(&m_runner, &DiscoveryRunner::probing, this, &DiscoveryDialog::OnProbing);
    connect(&m_runner, &DiscoveryRunner::found, this, &DiscoveryDialog::OnFound);
    connect(&m_runner, &DiscoveryRunner::skipped, this, &DiscoveryDialog::OnSkipped);
    connect(&m_runner, &DiscoveryRunner::finished, this, &DiscoveryDialog::OnFinished);
    // The worst case follows the choice, before anything is started.
    for (QCheckBox* box : {m_modbus, m_rs485, m_none, m_odd, m_even})
        connect(box, &QCheckBox::toggled, this, &DiscoveryDialog::ShowEstimate);
    for (QSpinBox* box : {m_modbusFirst, m_modbusLast, m_rs485First, m_rs485Last})
        connect(box, &QSpinBox::valueChanged, this, &DiscoveryDialog::ShowEstimate);
    // itemChanged also fires when an item's check mark changes, which is the change that matters
    // here.
    connect(m_speeds, &QListWidget::itemChanged, this, &DiscoveryDialog::ShowEstimate);
    // Comes last because it writes to nearly all the widgets made above and computes the first
    // estimate.
    Retranslate();
}

// Sets the words that depend on the language; it can run at any time after construction, also
// during a run. The captions on the mode and parity boxes are not touched here.
void DiscoveryDialog::Retranslate() {
    setWindowTitle(tr("设备发现"));
    m_modesGroup->setTitle(tr("接口模式"));
    m_paritiesGroup->setTitle(tr("校验位"));
    m_speedsGroup->setTitle(tr("波特率"));
    m_speeds->setAccessibleName(tr("波特率"));
    m_addressesGroup->setTitle(tr("地址范围"));
    const QString modbus = ModeName(vantori::InterfaceMode::MODE_MODBUS);
    const QString rs485 = ModeName(vantori::InterfaceMode::MODE_RS485);
    m_modbusFirst->setAccessibleName(tr("%1 起始地址（十六进制）").arg(modbus));
    m_modbusLast->setAccessibleName(tr("%1 结束地址（十六进制）").arg(modbus));
    m_rs485First->setAccessibleName(tr("%1 起始地址（十进制）").arg(rs485));
    m_rs485Last->setAccessibleName(tr("%1 结束地址（十进制）").arg(rs485));
    m_findAll->setText(tr("找出全部设备"));
    m_modbusRangeLabel->setText(tr("%1（十六进制）").arg(modbus));
    m_rs485RangeLabel->setText(tr("%1（十进制）").arg(rs485));
    m_modbusTo->setText(tr("到"));
    m_rs485To->setText(tr("到"));
    m_start->setText(tr("开始"));
    m_stop->setText(tr("停止"));
    m_use->setText(tr("使用此设置"));
    m_addAll->setText(tr("全部加入总览"));
    m_note->setText(
        tr("发现期间，主窗口的发送要等到发现结束后才发出；"
           "结束或停止后，串口恢复主窗口的设置。"));
    m_table->setHorizontalHeaderLabels(
        {tr("模式"), tr("地址"), tr("波特率"), tr("校验位"), tr("结果"), tr("应答")});
    m_table->setAccessibleName(tr("应答的设备"));
    m_noise->setAccessibleName(tr("有杂波的设置"));
    m_findsLabel->setText(tr("应答的设备："));
    m_noiseLabel->setText(tr("听到杂波或跳过的设置："));
    // Goes before the status line below: right after a start the status words are the text of
    // m_estimate, which must be in the new language by then.
    ShowEstimate();
    ShowNoise(true);
    if (m_statusWords)
        m_status->setText(m_statusWords());
}

// Takes a function that builds the text, and calls it now and again at each Retranslate. What it
// captures must therefore stay valid long after the caller has returned: capture by value, or
// widgets of this dialog.
void DiscoveryDialog::SayStatus(std::function<QString()> words) {
    m_statusWords = std::move(words);
    m_status->setText(m_statusWords());
}

void DiscoveryDialog::StopRun(std::function<QString()> why) {
    // The end is told with these words: kept, so a change of language words it again.
    m_stopWords = why;
    // Stop can emit finished before it returns, and ShowEnd then compares the reason with
    // m_stopWords, so the words have to be stored first.
    m_runner.Stop(why());
}

// Rewords the verdicts already in the table from the finds kept in m_finds; rows added later pick
// up m_language through VerdictCell.
void DiscoveryDialog::SetVerdictLanguage(vantori::Language language) {
    m_language = language;
    for (int row = 0; row < m_table->rowCount() && size_t(row) < m_finds.size(); ++row)
        m_table->item(row, kVerdictColumn)->setText(VerdictCell(m_finds[size_t(row)]));
}

// VerdictText takes a whole transaction, so one is made up with just the mode, verdict and
// exception code of the find; its other fields keep their defaults.
QString DiscoveryDialog::VerdictCell(const vantori::DiscoveryFind& find) const {
    vantori::Transaction t;
    t.mode = find.setting.mode;
    t.verdict = find.verdict;
    t.exceptionCode = find.exceptionCode;
    return QString::fromStdString(vantori::VerdictText(t, m_language));
}

// Shows the worst case of the present choice, or a dash when DiscoveryRefusal turns it down, so
// that EstimateDiscovery is not asked about a choice that could not be run.
void DiscoveryDialog::ShowEstimate() {
    const vantori::DiscoveryChoice choice = Choice();
    if (!vantori::DiscoveryRefusal(choice).empty()) {
        m_estimate->setText(tr("最坏情况：—"));
        return;
    }
    const vantori::DiscoveryEstimate estimate = vantori::EstimateDiscovery(choice);
    m_estimate->setText(
        tr("最坏情况：%1 次探测，%2 秒").arg(estimate.probes).arg(Seconds(estimate.worstCase)));
}

// Any mode other than MODE_MODBUS gets the RS485 control, here and in the two address lookups
// below; a third mode would need a case in each.
QCheckBox* DiscoveryDialog::ModeBox(vantori::InterfaceMode mode) const {
    return mode == vantori::InterfaceMode::MODE_MODBUS ? m_modbus : m_rs485;
}

QSpinBox* DiscoveryDialog::FirstAddress(vantori::InterfaceMode mode) const {
    return mode == vantori::InterfaceMode::MODE_MODBUS ? m_modbusFirst : m_rs485First;
}

QSpinBox* DiscoveryDialog::LastAddress(vantori::InterfaceMode mode) const {
    return mode == vantori::InterfaceMode::MODE_MODBUS ? m_modbusLast : m_rs485Last;
}

// Parity::None is also the fallback for a value that is neither Odd nor Even.
QCheckBox* DiscoveryDialog::ParityBox(vantori::Parity parity) const {
    return parity == vantori::Parity::Odd    ? m_odd
           : parity == vantori::Parity::Even ? m_even
                                             : m_none;
}

// Reads the controls as they stand, without judging them: the lists may come out empty and a first
// address may exceed the last. ShowEstimate and StartClicked put the result through
// DiscoveryRefusal before using it.
vantori::DiscoveryChoice DiscoveryDialog::Choice() const {
    vantori::DiscoveryChoice c;
    // The three lists are emptied before being filled, so that nothing a new DiscoveryChoice may
    // hold by default gets in beside the ticked entries.
    c.modes.clear();
    if (m_modbus->isChecked())
        c.modes.push_back(vantori::InterfaceMode::MODE_MODBUS);
    if (m_rs485->isChecked())
        c.modes.push_back(vantori::InterfaceMode::MODE_RS485);
    c.speeds.clear();
    for (int i = 0; i < m_speeds->count(); ++i) {
        if (m_speeds->item(i)->checkState() == Qt::Checked)
            c.speeds.push_back(m_speeds->item(i)->data(Qt::UserRole).toInt());
    }
    c.parities.clear();
    for (const vantori::Parity p :
         {vantori::Parity::None, vantori::Parity::Odd, vantori::Parity::Even}) {
        if (ParityBox(p)->isChecked())
            c.parities.push_back(p);
    }
    // Both ranges are filled in even when their mode is not ticked. The constructor's limits on
    // the spin boxes are what keeps the casts to uint8_t from losing anything.
    c.modbusAddresses = {uint8_t(m_modbusFirst->value()), uint8_t(m_modbusLast->value())};
    c.rs485Addresses = {uint8_t(m_rs485First->value()), uint8_t(m_rs485Last->value())};
    c.likelyAddresses = {1, m_likely};
    c.findAll = m_findAll->isChecked();
    return c;
}

namespace {
// SaveChoice writes under these names and RestoreChoice looks them up; a renamed key makes the
// stored value count as never stored.
const char* const kModesKey = "discovery/modes";
const char* const kSpeedsKey = "discovery/speeds";
const char* const kParitiesKey = "discovery/parities";
const char* const kModbusFirstKey = "discovery/modbus_first";
const char* const kModbusLastKey = "discovery/modbus_last";
const char* const kRs485FirstKey = "discovery/rs485_first";
const char* const kRs485LastKey = "discovery/rs485_last";
const char* const kFindAllKey = "discovery/find_all";
}  // namespace

// Called from StartClicked after the choice was accepted, so what is stored is a choice that could
// be run. Modes and parities are stored by their keys, not by the captions on screen.
void DiscoveryDialog::SaveChoice() const {
    // Gives the words of the ticked boxes, in the order listed. With None and Even ticked, the
    // parities come out as the keys of those two.
    const auto checked = [](std::initializer_list<std::pair<const QCheckBox*, QString>> boxes) {
        QStringList words;
        for (const auto& [box, word] : boxes) {
            if (box->isChecked())
                words << word;
        }
        return words;
    };
    QSettings settings;
    using vantori::InterfaceMode;
    settings.setValue(kModesKey, checked({{m_modbus, Key(InterfaceMode::MODE_MODBUS)},
                                          {m_rs485, Key(InterfaceMode::MODE_RS485)}}));
    QStringList speeds;
    for (int i = 0; i < m_speeds->count(); ++i) {
        if (m_speeds->item(i)->checkState() == Qt::Checked)
            speeds << m_speeds->item(i)->text();
    }
    settings.setValue(kSpeedsKey, speeds);
    settings.setValue(kParitiesKey, checked({{m_none, Key(vantori::Parity::None)},
                                             {m_odd, Key(vantori::Parity::Odd)},
                                             {m_even, Key(vantori::Parity::Even)}}));
    settings.setValue(kModbusFirstKey, m_modbusFirst->value());
    settings.setValue(kModbusLastKey, m_modbusLast->value());
    settings.setValue(kRs485FirstKey, m_rs485First->value());
    settings.setValue(kRs485LastKey, m_rs485Last->value());
    settings.setValue(kFindAllKey, m_findAll->isChecked());
}

void DiscoveryDialog::RestoreChoice() {
    // The last choice that was run; whatever was never stored keeps the default (everything).
    const QSettings settings;
    // Asking contains() keeps "never stored" apart from a stored list: without it a missing key
    // would read as an empty list and untick everything.
    if (settings.contains(kModesKey)) {
        const QStringList modes = settings.value(kModesKey).toStringList();
        m_modbus->setChecked(modes.contains(Key(vantori::InterfaceMode::MODE_MODBUS)));
        m_rs485->setChecked(modes.contains(Key(vantori::InterfaceMode::MODE_RS485)));
    }
    if (settings.contains(kSpeedsKey)) {
        const QStringList speeds = settings.value(kSpeedsKey).toStringList();
        for (int i = 0; i < m_speeds->count(); ++i) {
            QListWidgetItem* item = m_speeds->item(i);
            // The stored list decides for each speed on offer: one missing from it is unticked,
            // and a stored speed that is no longer offered is passed over.
            item->setCheckState(speeds.contains(item->text()) ? Qt::Checked : Qt::Unchecked);
        }
    }
    if (settings.contains(kParitiesKey)) {
        const QStringList parities = settings.value(kParitiesKey).toStringList();
        m_none->setChecked(parities.contains(Key(vantori::Parity::None)));
        m_odd->setChecked(parities.contains(Key(vantori::Parity::Odd)));
        m_even->setChecked(parities.contains(Key(vantori::Parity::Even)));
    }
    // The spin boxes keep a stored number within their range.
    for (auto [box, key] :
         {std::pair{m_modbusFirst, kModbusFirstKey}, std::pair{m_modbusLast, kModbusLastKey},
          std::pair{m_rs485First, kRs485FirstKey}, std::pair{m_rs485Last, kRs485LastKey}})
        box->setValue(settings.value(key, box->value()).toInt());
    m_findAll->setChecked(settings.value(kFindAllKey, false).toBool());
}

// Refuses with a message, or saves the choice, empties the results of the last run, locks the
// choices and starts the runner.
void DiscoveryDialog::StartClicked() {
    const vantori::DiscoveryChoice choice = Choice();
    // An empty choice is refused before anything is sent, in words worded when shown.
    const bool open = m_portOpen();
    // Captures the answer about the port and the choice by value, so that wording it again later
    // gives the same reason even if the port or the boxes have changed. The checks go from the
    // particular to the general: once the port and the three lists have passed, what
    // DiscoveryRefusal still turns down is reported as the address range.
    const auto refusal = [open, choice]() -> QString {
        if (!open)
            return tr("请先打开串口。");
        if (choice.modes.empty())
            return tr("请至少选择一种接口模式。");
        if (choice.speeds.empty())
            return tr("请至少选择一个波特率。");
        if (choice.parities.empty())
            return tr("请至少选择一种校验位。");
        if (!vantori::DiscoveryRefusal(choice).empty())
            return tr("地址范围为空。");
        return {};
    };
    // An empty text means that nothing stands in the way.
    if (!refusal().isEmpty()) {
        SayStatus(refusal);
        return;
    }
    SaveChoice();
    // m_finds and the rows are emptied together, or row numbers would point at finds of the
    // previous run.
    m_finds.clear();
    m_table->setRowCount(0);
    m_noise->clear();
    // Has to come before Start, which can emit finished before it returns when the port is
    // refused: ShowEnd then unlocks the choices, and locking them after that would leave them
    // locked with nothing running.
    EnableChoices(false);
    m_runner.Start(choice);
    const vantori::DiscoveryPlanner* plan = m_runner.Planner();
    m_progress->setRange(0, int(plan->ProbesLeft()));
    m_progress->setValue(0);
    SayStatus([this] { return m_estimate->text(); });
}

// Runs before the probe's frame is written. The total is worked out again each time as sent plus
// left: with 10 sent and 90 left the bar stands at 10 of 100, and if the rest then falls to 50 it
// stands at 10 of 60.
void DiscoveryDialog::OnProbing(const vantori::DiscoveryProbe& probe) {
    const vantori::DiscoveryPlanner* plan = m_runner.Planner();
    m_progress->setMaximum(int(plan->ProbesSent() + plan->ProbesLeft()));
    m_progress->setValue(int(plan->ProbesSent()));
    const QString setting = SettingName(probe.setting);
    const QString address =
        QString::fromStdString(vantori::FormatDeviceAddress(probe.setting.mode, probe.address));
    const QString left = Seconds(plan->WorstCaseLeft());
    // Captures finished texts because probe is a reference that may not outlive this call; a
    // change of language rewords the sentence around them but keeps the time left as it was.
    SayStatus([setting, address, left] {
        return tr("正在探测 %1 地址 %2 · 最多还需 %3 秒").arg(setting, address, left);
    });
    ShowNoise();
}

// Adds the find to m_finds first and then as the last row, which keeps row and index equal.
void DiscoveryDialog::OnFound(const vantori::DiscoveryFind& find) {
    m_finds.push_back(find);
    const int row = m_table->rowCount();
    m_table->insertRow(row);
    // The order must match the headers in Retranslate, and the verdict must stand at
    // kVerdictColumn, where SetVerdictLanguage rewrites it.
    const QStringList cells{
        ModeName(find.setting.mode),
        QString::fromStdString(vantori::FormatDeviceAddress(find.setting.mode, find.address)),
        QString::number(find.setting.baud),
        Caption(find.setting.parity),
        VerdictCell(find),
        QString::fromStdString(vantori::FormatByteList(find.reply)).trimmed()};
    for (int column = 0; column < cells.size(); ++column)
        m_table->setItem(row, column, new QTableWidgetItem(cells[column]));
}

void DiscoveryDialog::OnSkipped() {
    ShowNoise();
}

// Lists the planner's noisy settings first, then the settings the runner skipped. The planner
// pointer may be null, in which case the skips alone are listed.
void DiscoveryDialog::ShowNoise(bool reword) {
    QStringList lines;
    if (const vantori::DiscoveryPlanner* plan = m_runner.Planner()) {
        for (const vantori::DiscoveryNoise& n : plan->Noise())
            lines << tr("%1：%2 次探测听到杂波").arg(SettingName(n.setting)).arg(n.probes);
    }
    for (const DiscoveryRunner::Skip& skip : m_runner.Skips())
        lines << tr("跳过 %1（%2）").arg(SettingName(skip.setting), skip.why);
    // reword gets past this test because a change of language alters the words but not the number
    // of lines.
    if (!reword && lines.size() == m_noise->count())
        return;
    m_noise->clear();
    m_noise->addItems(lines);
}

// The status is set first, so listeners receive the very text the window shows.
void DiscoveryDialog::OnFinished(const QString& why) {
    ShowEnd(why);
    emit outcomeShown(m_status->text());
}

// Brings the window back from running to idle for every kind of end: plan done, stopped, closed,
// port refused or lost.
void DiscoveryDialog::ShowEnd(const QString& why) {
    EnableChoices(true);
    ShowNoise();
    // The bar is filled even when the run was stopped early.
    m_progress->setValue(m_progress->maximum());
    // The dialog's own reason for the end is worded again with the language; a reason the
    // port gave keeps its words.
    std::function<QString()> reason = [why] { return why; };
    // The runner hands back plain text, so the dialog knows its own reason by comparing the words.
    if (m_stopWords && m_stopWords() == why)
        reason = m_stopWords;
    const size_t found = m_finds.size();
    // An empty reason is how the runner reports that the plan was worked through. Two finds after
    // a click on Stop give "已停止：找到 2 台设备"; none after a full run give "发现结束：没有设备应答".
    SayStatus([reason, found] {
        const QString outcome = found == 0 ? tr("没有设备应答") : tr("找到 %1 台设备").arg(found);
        const QString said = reason();
        return said.isEmpty() ? tr("发现结束：%1").arg(outcome) : tr("%1：%2").arg(said, outcome);
    });
    // Picks the first find when the user has picked none, so that the use button works at once.
    if (!m_finds.empty() && m_table->currentRow() < 0)
        m_table->selectRow(0);
    m_use->setEnabled(m_table->currentRow() >= 0);
    m_addAll->setEnabled(!m_finds.empty());
}

// Switches between idle (true) and running (false). Stop is the one control that goes the other
// way; the two result buttons also need a current row or a find.
void DiscoveryDialog::EnableChoices(bool enable) {
    for (QWidget* w : std::initializer_list<QWidget*>{
             m_modbus, m_rs485, m_speeds, m_none, m_odd, m_even, m_modbusFirst, m_modbusLast,
             m_rs485First, m_rs485Last, m_findAll, m_start})
        w->setEnabled(enable);
    m_stop->setEnabled(!enable);
    m_use->setEnabled(enable && m_table->currentRow() >= 0);
    m_addAll->setEnabled(enable && !m_finds.empty());
}

// Ends a run before the window closes, so that the port is given back. With no run going, the
// runner's Stop returns at once.
void DiscoveryDialog::closeEvent(QCloseEvent* event) {
    StopRun([] { return tr("已关闭"); });
    QDialog::closeEvent(event);
}

}  // namespace discovery
