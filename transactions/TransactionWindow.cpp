#include "transactions/TransactionWindow.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

#include "dialogkit/MessageBox.h"
#include "transactions/TransactionModel.h"

namespace transactions {

TransactionWindow::TransactionWindow(TransactionModel& model, QWidget* parent)
    : QWidget(parent, Qt::Window), m_model(model) {
    setWindowTitle(tr("通信记录"));
    resize(900, 480);
    m_counters = new QLabel;
    m_counters->setAccessibleName(tr("计数"));
    m_table = new QTableView;
    m_table->setModel(&m_model);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setWordWrap(false);
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 6);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_clear = new QPushButton(tr("清除"));
    m_export = new QPushButton(tr("导出 CSV…"));
    auto* top = new QHBoxLayout;
    top->addWidget(m_counters, 1);
    top->addWidget(m_clear);
    top->addWidget(m_export);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_table);

    connect(&m_model, &TransactionModel::countersChanged, this, &TransactionWindow::ShowCounters);
    connect(m_clear, &QPushButton::clicked, &m_model, &TransactionModel::Clear);
    connect(m_export, &QPushButton::clicked, this, &TransactionWindow::ExportClicked);
    // New rows scroll into view while the view is at its end; a user reading older rows
    // keeps their place.
    connect(&m_model, &QAbstractItemModel::rowsAboutToBeInserted, this, [this] {
        QScrollBar* bar = m_table->verticalScrollBar();
        m_followEnd = bar->value() == bar->maximum();
    });
    connect(&m_model, &QAbstractItemModel::rowsInserted, this, [this] {
        if (m_followEnd)
            m_table->scrollToBottom();
    });
    ShowCounters();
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

QString TransactionWindow::ExportCsv(const QString& path) const {
    // Written beside the target and renamed over it when complete: a failed export leaves an
    // existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return tr("无法写入 %1：%2").arg(path, file.errorString());
    const QByteArray bytes = m_model.Csv().toUtf8();
    if (file.write(bytes) != bytes.size() || !file.commit())
        return tr("无法写入 %1：%2").arg(path, file.errorString());
    return {};
}

void TransactionWindow::ExportClicked() {
    const QString path =
        QFileDialog::getSaveFileName(this, tr("导出通信记录"), QString(), tr("CSV 文件 (*.csv)"));
    if (path.isEmpty())
        return;
    if (const QString error = ExportCsv(path); !error.isEmpty())
        dialogkit::MessageBox(this, error, tr("导出通信记录"), dialogkit::MbButtons::Ok,
                              dialogkit::MbIcon::Warning);
}

}  // namespace transactions
