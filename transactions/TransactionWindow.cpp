#include "transactions/TransactionWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "capture/AtomicSave.h"
#include "dialogkit/FileDialog.h"
#include "dialogkit/FrameRefresh.h"
#include "dialogkit/LabelSlot.h"
#include "dialogkit/MessageBox.h"
#include "protocol/ReadBack.h"
#include "transactions/PollPanel.h"
#include "transactions/RegisterPanel.h"
#include "transactions/TransactionModel.h"
#include "transactions/VerdictFilter.h"

namespace transactions {

TransactionWindow::TransactionWindow(TransactionModel& model, Poller& poller,
                                     const WindowLink& link,
                                     const std::function<QString(vantori::Command)>& commandName,
                                     QWidget* parent)
    : QWidget(parent, Qt::Window), m_model(model), m_link(link) {
    resize(960, 600);
    m_counters = new QLabel;
    m_table = new QTableView;
    m_table->setModel(&m_model);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setWordWrap(false);
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 6);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_clear = new QPushButton;
    m_export = new QPushButton;
    m_apply = new QPushButton;
    m_filter = new VerdictFilter(m_model, this);
    m_filterBox = new QComboBox;
    // Item data: a VerdictGroup, or -1 for every row; the texts are Retranslate()'s.
    using Group = vantori::VerdictGroup;
    for (const int group : {-1, int(Group::Valid), int(Group::Exception), int(Group::Checksum),
                            int(Group::Timeout), int(Group::OtherError), int(Group::Unsolicited)})
        m_filterBox->addItem(QString(), group);
    m_filterLabel = new QLabel;
    m_note = new QLabel;
    m_poll = new PollPanel(poller, commandName);
    m_registers = new RegisterPanel(m_link);
    m_tabs = new QTabWidget;
    m_tabs->addTab(m_table, QString());
    m_tabs->addTab(m_poll, QString());
    m_tabs->addTab(m_registers, QString());
    auto* top = new QHBoxLayout;
    top->addWidget(new dialogkit::LabelSlot(m_counters), 1);
    top->addWidget(m_filterLabel);
    top->addWidget(m_filterBox);
    top->addWidget(m_apply);
    top->addWidget(m_clear);
    top->addWidget(m_export);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_note);
    layout->addWidget(m_tabs, 1);

    m_applyRow = new QAction(m_table);
    m_table->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_table->addAction(m_applyRow);
    connect(m_applyRow, &QAction::triggered, this, &TransactionWindow::ApplyReadBack);
    connect(m_apply, &QPushButton::clicked, this, &TransactionWindow::ApplyReadBack);
    connect(m_filterBox, &QComboBox::currentIndexChanged, this, &TransactionWindow::FilterChosen);

    // The counts change per reply; they are shown at most once a frame.
    m_refresh = new dialogkit::FrameRefresh([this] { ShowChanges(); }, this);
    connect(&m_model, &TransactionModel::countersChanged, m_refresh,
            &dialogkit::FrameRefresh::Mark);
    connect(m_clear, &QPushButton::clicked, &m_model, &TransactionModel::Clear);
    connect(m_export, &QPushButton::clicked, this, &TransactionWindow::ExportClicked);
    // New rows scroll into view while the view is at its end; a user reading older rows
    // keeps their place.
    // A hidden table is neither laid out nor scrolled: it goes to its end when it is shown.
    connect(&m_model, &QAbstractItemModel::rowsAboutToBeInserted, this, [this] {
        QScrollBar* bar = m_table->verticalScrollBar();
        m_followEnd = m_scrollDue || bar->value() == bar->maximum();
    });
    connect(&m_model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) {
                if (m_followEnd) {
                    m_scrollDue = true;
                    if (m_table->isVisible())
                        m_refresh->Mark();
                }
                // The register tab follows the same judged transactions as the table.
                for (int row = first; row <= last && m_registers->Awaiting(); ++row)
                    m_registers->Observe(m_model.Log().At(size_t(row)));
            });
    m_table->installEventFilter(this);
    // Its own background: a figure that changes repaints itself, not the window beneath.
    m_counters->setAutoFillBackground(true);
    Retranslate();
}

bool TransactionWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_table && event->type() == QEvent::Show && m_scrollDue)
        m_refresh->Mark();
    return QWidget::eventFilter(watched, event);
}

void TransactionWindow::ShowChanges() {
    ShowCounters();
    if (m_scrollDue && m_table->isVisible()) {
        m_scrollDue = false;
        m_table->scrollToBottom();
    }
}

void TransactionWindow::Retranslate() {
    setWindowTitle(tr("通信记录"));
    // The counts are what a screen reader reads: the word that names them is a description.
    m_counters->setAccessibleDescription(tr("计数"));
    m_table->setAccessibleName(tr("通信记录表"));
    m_clear->setText(tr("清除"));
    m_export->setText(tr("导出 CSV…"));
    m_apply->setText(tr("应用到主窗口"));
    m_apply->setToolTip(tr("把所选行（或最新一行）读回的设置显示到主窗口的单选框和量程列表"));
    m_applyRow->setText(tr("应用到主窗口"));
    m_filterBox->setAccessibleName(tr("显示"));
    const QStringList filters = {tr("全部"), tr("有效"),     tr("异常"),    tr("校验错误"),
                                 tr("超时"), tr("其他错误"), tr("多余数据")};
    for (int i = 0; i < m_filterBox->count(); ++i)
        m_filterBox->setItemText(i, filters.value(i));
    m_filterLabel->setText(tr("显示"));
    m_note->setAccessibleDescription(tr("提示"));
    m_tabs->setTabText(m_tabs->indexOf(m_table), tr("记录"));
    m_tabs->setTabText(m_tabs->indexOf(m_poll), tr("轮询与曲线"));
    m_tabs->setTabText(m_tabs->indexOf(m_registers), tr("寄存器"));
    ShowCounters();
    if (m_noteWords)
        m_note->setText(m_noteWords());
    m_poll->Retranslate();
    m_registers->Retranslate();
}

void TransactionWindow::closeEvent(QCloseEvent* event) {
    // Only the register tab's poll ends here; the Poller belongs to the main window and goes on.
    m_registers->StopPoll();
    QWidget::closeEvent(event);
}

QString TransactionWindow::CountersText() const {
    const vantori::LogCounters& c = m_model.Log().Counters();
    QString text = tr("请求 %1 · 有效 %2 · 异常 %3 · 校验错误 %4 · 超时 %5 · 其他错误 %6")
                       .arg(c.requests)
                       .arg(c.valid)
                       .arg(c.exceptions)
                       .arg(c.checksumErrors)
                       .arg(c.timeouts)
                       .arg(c.otherErrors);
    if (m_model.Log().Dropped() > 0)
        text += tr(" · 最早的 %1 条已移出表格").arg(m_model.Log().Dropped());
    return text;
}

void TransactionWindow::ShowCounters() {
    m_counters->setText(CountersText());
}

// Returns an empty text on success, else the message to show. The rows written are those of the
// group set in m_filter.
QString TransactionWindow::ExportCsv(const QString& path) const {
    // A failed export leaves an existing file as it was.
    const capture::SaveResult saved =
        capture::SaveAtomically(path, m_model.Csv(m_filter->Group()).toUtf8());
    return saved.ok ? QString() : tr("无法写入 %1：%2").arg(path, saved.error);
}

void TransactionWindow::FilterChosen() {
    const int chosen = m_filterBox->currentData().toInt();
    const auto group =
        chosen < 0 ? std::nullopt : std::optional(static_cast<vantori::VerdictGroup>(chosen));
    m_filter->SetGroup(group);
    // Unfiltered the table reads the log directly: nothing sits between a long run and it.
    QAbstractItemModel* shown = group ? static_cast<QAbstractItemModel*>(m_filter) : &m_model;
    // setModel gives the view a new selection model, so switching to or from all rows loses the
    // selected row. Going from one group to another keeps the filter in place and skips this.
    if (m_table->model() != shown)
        m_table->setModel(shown);
}

QString TransactionWindow::ApplyReadBack() {
    const auto settingsOf = [this](size_t row) {
        // Only a valid reply reads anything back; the others are not unpacked.
        if (m_model.Log().VerdictAt(row) != vantori::Verdict::Valid)
            return vantori::ReadBackSettings{};
        return vantori::ReadBackOf(m_model.Log().At(row));
    };
    vantori::ReadBackSettings settings;
    const QModelIndex current = m_table->currentIndex();
    const bool chosen = current.isValid() && m_table->selectionModel()->isSelected(current);
    if (chosen) {
        const QModelIndex source =
            m_table->model() == m_filter ? m_filter->mapToSource(current) : current;
        settings = settingsOf(size_t(source.row()));
    } else {
        for (size_t row = m_model.Log().Size(); row-- > 0 && settings.Empty();)
            settings = settingsOf(row);
    }
    if (settings.Empty()) {
        m_noteWords = [chosen] {
            return chosen ? tr("所选行没有读回可应用的设置（需要有效的获取信息或寄存器读取应答）")
                          : tr("记录中没有读回可应用的设置（需要有效的获取信息或寄存器读取应答）");
        };
    } else {
        // The main window words what it changed; once more in the new language it would apply
        // them again, so the outcome keeps the words it was told in.
        m_noteWords = [note = m_link.applySettings(settings)] { return note; };
    }
    const QString note = m_noteWords();
    m_note->setText(note);
    return note;
}

// The count follows m_filter and the name in brackets follows the box; FilterChosen keeps the two
// in step.
QString TransactionWindow::ExportCaption() const {
    const auto group = m_filter->Group();
    const qulonglong rows = m_model.RowsOf(group);
    // The file holds what the table shows: the title says which rows that is.
    if (!group)
        return tr("导出通信记录：全部 %1 行").arg(rows);
    return tr("导出通信记录：显示的 %1 行（%2）").arg(rows).arg(m_filterBox->currentText());
}

void TransactionWindow::ExportClicked() {
    const QString path =
        dialogkit::GetSaveFileName(this, ExportCaption(), QString(), {tr("CSV 文件 (*.csv)")}).path;
    if (path.isEmpty())
        return;
    if (const QString error = ExportCsv(path); !error.isEmpty())
        dialogkit::MessageBox(this, error, tr("导出通信记录"), dialogkit::MbButtons::Ok,
                              dialogkit::MbIcon::Warning);
}

}  // namespace transactions
