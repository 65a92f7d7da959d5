/*
 * Lets the user start, stop, clear and export a poll, and shows its state, figures and plot. The
 * panel holds no results: it reads them from the poller, which it keeps by reference and which
 * must therefore outlive it. Clicks go to the poller, and its signals come back to ShowRunning for
 * the controls and, through a frame-limited refresh, to ShowResults for the figures. Texts are set
 * in Retranslate, which can run again after a language change.
 */
#include "transactions/PollPanel.h"

#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "dialogkit/FrameRefresh.h"
#include "dialogkit/LabelSlot.h"
#include "dialogkit/MessageBox.h"
#include "protocol/PollPlan.h"
#include "transactions/PlotView.h"
#include "transactions/Poller.h"

namespace transactions {
namespace {

constexpr int kDefaultIntervalMs = 500;

// Seven significant digits, so 1234.5678 reads 1234.568. A missing value becomes a dash, not a
// zero that could pass for a reading.
QString Number(const std::optional<double>& v) {
    return v ? QString::number(*v, 'g', 7) : QStringLiteral("–");
}

}  // namespace

PollPanel::PollPanel(Poller& poller, const std::function<QString(vantori::Command)>& commandName,
                     QWidget* parent)
    : QWidget(parent), m_poller(poller), m_commandName(commandName) {
    m_command = new QComboBox;
    // The items start without text, since Retranslate names them. The command travels as item
    // data, so looking it up does not depend on the language.
    for (vantori::Command c : vantori::PollableCommands())
        m_command->addItem(QString(), static_cast<int>(c));
    m_command->setCurrentIndex(m_command->findData(static_cast<int>(poller.Command())));
    m_interval = new QSpinBox;
    // Shorter intervals can be typed and are refused with a word, not bent silently.
    m_interval->setRange(1, 3'600'000);
    m_interval->setSuffix(QStringLiteral(" ms"));
    // A panel built while a poll runs shows that poll's interval instead of the default.
    m_interval->setValue(poller.Running() ? poller.IntervalMs() : kDefaultIntervalMs);
    m_start = new QPushButton;
    m_stop = new QPushButton;
    m_clear = new QPushButton;
    m_export = new QPushButton;
    m_state = new QLabel;
    m_stats = new QLabel;
    m_commandLabel = new QLabel;
    m_intervalLabel = new QLabel;
    // Point rule and unit are passed as functions because both can change during a poll; the plot
    // asks for them again when it refreshes.
    m_plot = new PlotView(
        poller.Series(), [&poller] { return poller.ProfileInForce().pointRule; },
        [&poller] { return poller.Unit(); });

    auto* controls = new QHBoxLayout;
    controls->addWidget(m_commandLabel);
    controls->addWidget(m_command);
    controls->addWidget(m_intervalLabel);
    controls->addWidget(m_interval);
    controls->addWidget(m_start);
    controls->addWidget(m_stop);
    controls->addStretch(1);
    controls->addWidget(m_clear);
    controls->addWidget(m_export);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(controls);
    layout->addWidget(new dialogkit::LabelSlot(m_state));
    layout->addWidget(new dialogkit::LabelSlot(m_stats));
    layout->addWidget(m_plot, 1);

    connect(m_start, &QPushButton::clicked, this, &PollPanel::StartClicked);
    // The reason is passed as a function, not as finished text, so that Status() can give it in
    // another language later.
    connect(m_stop, &QPushButton::clicked, this,
            [this] { m_poller.Stop(Poller::Words([] { return tr("已停止"); })); });
    connect(m_clear, &QPushButton::clicked, &m_poller, &Poller::ClearResults);
    connect(m_export, &QPushButton::clicked, this, &PollPanel::ExportClicked);
    connect(&m_poller, &Poller::started, this, &PollPanel::ShowRunning);
    connect(&m_poller, &Poller::stopped, this, &PollPanel::ShowRunning);
    // Results change per reply; the figures follow at most once a frame (the plot keeps its
    // own, slower pace).
    m_refresh = new dialogkit::FrameRefresh([this] { ShowResults(); }, this);
    connect(&m_poller, &Poller::resultsChanged, this, [this] {
        m_refresh->Mark();
        m_plot->SeriesChanged();
    });
    // An opaque page: a figure that changes repaints the page's background under it, not the
    // tab frame the page stands in.
    setAutoFillBackground(true);
    // The poller sends signals on changes only, and it may already be running or hold results. The
    // first texts, figures and button states are therefore fetched here.
    Retranslate();
    ShowRunning();
}

void PollPanel::Retranslate() {
    m_command->setAccessibleName(tr("轮询命令"));
    for (int i = 0; i < m_command->count(); ++i)
        m_command->setItemText(
            i, m_commandName(static_cast<vantori::Command>(m_command->itemData(i).toInt())));
    m_interval->setAccessibleName(tr("轮询间隔"));
    m_start->setText(tr("开始轮询"));
    m_stop->setText(tr("停止"));
    m_clear->setText(tr("清除曲线"));
    m_export->setText(tr("导出曲线 CSV…"));
    // The state and the figures are what is read; the words naming them are descriptions.
    m_state->setAccessibleDescription(tr("轮询状态"));
    m_stats->setAccessibleDescription(tr("统计"));
    m_commandLabel->setText(tr("命令"));
    m_intervalLabel->setText(tr("间隔"));
    m_state->setText(m_poller.Status());
    m_plot->Retranslate();
    ShowResults();
}

// Start returns an empty string when the poll began, and its started signal has then updated the
// controls. A refusal sends no signal, so the label is set here from Status(), which holds the
// reason.
void PollPanel::StartClicked() {
    const auto command = static_cast<vantori::Command>(m_command->currentData().toInt());
    if (!m_poller.Start(command, m_interval->value()).isEmpty())
        m_state->setText(m_poller.Status());
}

// Command and interval are locked during a poll because the poller takes them over in Start: a
// change made here would show a setting that is not in use.
void PollPanel::ShowRunning() {
    const bool running = m_poller.Running();
    m_start->setEnabled(!running);
    m_stop->setEnabled(running);
    m_command->setEnabled(!running);
    m_interval->setEnabled(!running);
    m_state->setText(m_poller.Status());
}

QString PollPanel::StatsText() const {
    const vantori::PollStats& s = m_poller.Stats();
    // Each figure with the unit its profile states, as the meter's display shows it.
    const QString unit = m_poller.Unit();
    // The unit follows real values only: 12.5 with the unit kPa reads "12.5 kPa", while a missing
    // value stays a bare dash.
    const auto shown = [&unit](std::optional<double> v) {
        const QString number = Number(v);
        return unit.isEmpty() || !v ? number : number + QLatin1Char(' ') + unit;
    };
    // The first arg call fills %1 to %4 in one pass; the failure count then takes %5, the lowest
    // marker left.
    QString text = tr("最新 %1 · 最小 %2 · 最大 %3 · 平均 %4 · 失败 %5")
                       .arg(shown(s.Last()), shown(s.Min()), shown(s.Max()), shown(s.Mean()))
                       .arg(s.Failures());
    if (m_poller.WithoutValue() > 0)
        text += tr(" · %1 个有效应答不含测量值").arg(m_poller.WithoutValue());
    return text;
}

void PollPanel::ShowResults() {
    m_stats->setText(StatsText());
}

void PollPanel::ExportClicked() {
    const QString path =
        QFileDialog::getSaveFileName(this, tr("导出曲线"), QString(), tr("CSV 文件 (*.csv)"));
    // A cancelled dialog gives an empty path, and nothing is written.
    if (path.isEmpty())
        return;
    // An empty string means the file was saved; otherwise the text is the message to show.
    if (const QString error = m_poller.ExportCsv(path); !error.isEmpty())
        dialogkit::MessageBox(this, error, tr("导出曲线"), dialogkit::MbButtons::Ok,
                              dialogkit::MbIcon::Warning);
}

}  // namespace transactions
