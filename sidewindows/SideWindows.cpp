#include "sidewindows/SideWindows.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QDateTime>
#include <QMenu>
#include <QSettings>
#include <QWidget>

#include "discovery/DiscoveryDialog.h"
#include "overview/OverviewWindow.h"
#include "protocol/ModbusRtu.h"
#include "protocol/TransactionFacts.h"
#include "transactions/Poller.h"
#include "transactions/TransactionModel.h"
#include "transactions/TransactionWindow.h"

namespace sidewindows {
namespace {

const QString kTransactionsGeometryKey = QStringLiteral("windows/transactions_geometry");
const QString kDiscoveryGeometryKey = QStringLiteral("windows/discovery_geometry");
const QString kOverviewGeometryKey = QStringLiteral("windows/overview_geometry");

// A side window's place and size, kept for the next one made (after a change of language, or
// in the next run).
void KeepGeometry(const QWidget* window, const QString& key) {
    if (window)
        QSettings().setValue(key, window->saveGeometry());
}

// A window made for the first time in this run, or made again, takes the place and size the
// last one had; the first ever keeps its own.
void RestoreGeometry(QWidget* window, const QString& key) {
    const QByteArray geometry = QSettings().value(key).toByteArray();
    if (!geometry.isEmpty())
        window->restoreGeometry(geometry);
}

// Qt would expose a widget of a class of ours by the nearest Qt class it knows; a side window
// is a window to assistive technology, named by its title.
QAccessibleInterface* SideWindowAccessible(const QString& className, QObject* object) {
    const bool side =
        className == QLatin1String(transactions::TransactionWindow::staticMetaObject.className()) ||
        className == QLatin1String(discovery::DiscoveryDialog::staticMetaObject.className()) ||
        className == QLatin1String(overview::OverviewWindow::staticMetaObject.className());
    return side && object->isWidgetType()
               ? new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window)
               : nullptr;
}

}  // namespace

SideWindows::SideWindows(SideLink link, QWidget* window)
    : m_link(std::move(link)), m_window(window) {
    static const bool accessible = (QAccessible::installFactory(SideWindowAccessible), true);
    Q_UNUSED(accessible);
    // The tracker's clock starts with the window, a moment after this: its zero is now.
    m_transactionModel = new transactions::TransactionModel(
        QDateTime::currentDateTime(),
        [](const vantori::Transaction& t) { return RequestCaption(t); }, this);
    m_poller = new transactions::Poller(m_link.transactions, this);
    overview::OverviewLink overviewLink = m_link.overview;
    overviewLink.mainPort = m_link.port;
    m_overview = new overview::OverviewModel(std::move(overviewLink), this);
}

SideWindows::~SideWindows() {
    KeepGeometry(m_transactionWindow, kTransactionsGeometryKey);
    KeepGeometry(m_discoveryDialog, kDiscoveryGeometryKey);
    KeepGeometry(m_overviewWindow, kOverviewGeometryKey);
    // The windows show the log, the runner and the overview: they go first.
    delete m_transactionWindow;
    delete m_discoveryDialog;
    delete m_overviewWindow;
}

QString SideWindows::CommandCaption(vantori::Command command) {
    // As the button (or its group, for the three 设置 buttons) is captioned.
    switch (command) {
        case vantori::Command::RequestData:
            return tr("请求数据");
        case vantori::Command::StopData:
            return tr("断开数据");
        case vantori::Command::GetInfo:
            return tr("获取信息");
        case vantori::Command::ScanData:
            return tr("扫描数据");
        case vantori::Command::ChangeAddress:
            return tr("修改地址");
        case vantori::Command::SetRange:
            return tr("设置量程");
        case vantori::Command::ShowValue:
            return tr("只显示值");
        case vantori::Command::SetRate:
            return tr("采样率设置");
        case vantori::Command::SetPoint:
            return tr("小数点设置");
        case vantori::Command::SetBaud:
            return tr("波特率设置");
    }
    return {};
}

QString SideWindows::RequestCaption(const vantori::Transaction& t) {
    if (const auto command = vantori::CommandOfRequest(t))
        return CommandCaption(*command);
    const auto access = vantori::RegisterAccessOf(t);
    if (!access)
        return {};
    const QString start =
        QStringLiteral("%1").arg(access->start, 4, 16, QLatin1Char('0')).toUpper();
    const QString range = QStringLiteral("%1×%2").arg(start).arg(access->count);
    switch (access->function) {
        case vantori::kModbusReadHolding:
            return tr("读保持寄存器 %1").arg(range);
        case vantori::kModbusReadInput:
            return tr("读输入寄存器 %1").arg(range);
        case vantori::kModbusWriteSingle:
            return tr("写单个寄存器 %1").arg(start);
        default:
            return tr("写多个寄存器 %1").arg(range);
    }
}

void SideWindows::AddTransactionsEntry(QMenu* view) {
    m_actTransactions = view->addAction(QString());
    m_actTransactions->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    connect(m_actTransactions, &QAction::triggered, this, &SideWindows::OpenTransactions);
    RetranslateEntries();
}

void SideWindows::AddDiscoveryEntry(QMenu* tools) {
    m_actDiscover = tools->addAction(QString());
    connect(m_actDiscover, &QAction::triggered, this, &SideWindows::OpenDiscovery);
    RetranslateEntries();
}

void SideWindows::AddOverviewEntry(QMenu* view) {
    m_actOverview = view->addAction(QString());
    connect(m_actOverview, &QAction::triggered, this, &SideWindows::OpenOverview);
    RetranslateEntries();
}

void SideWindows::RetranslateEntries() {
    if (m_actTransactions)
        m_actTransactions->setText(tr("通信记录(&T)"));
    if (m_actDiscover)
        m_actDiscover->setText(tr("设备发现(&D)…"));
    if (m_actOverview)
        m_actOverview->setText(tr("仪表总览(&O)"));
}

void SideWindows::SetLanguage(vantori::Language language) {
    m_transactionModel->SetLanguage(language);
}

void SideWindows::Retranslate() {
    RetranslateEntries();
    // The transaction window and the discovery dialog word themselves again where they stand:
    // what was typed, read, found and is running stays, status lines included.
    if (m_transactionWindow)
        m_transactionWindow->Retranslate();
    if (m_discoveryDialog) {
        m_discoveryDialog->SetVerdictLanguage(m_link.language());
        m_discoveryDialog->Retranslate();
    }
    // The overview's meters and polling are the model's: its window is made again, with what
    // was typed in its fields; its state lines are worded from the model in the new language.
    if (m_overviewWindow) {
        const bool shown = m_overviewWindow->isVisible();
        m_overviewInputs = std::make_unique<overview::OverviewInputs>(m_overviewWindow->Inputs());
        KeepGeometry(m_overviewWindow, kOverviewGeometryKey);
        m_overviewWindow->deleteLater();
        m_overviewWindow = nullptr;
        if (shown)
            OpenOverview();
    }
}

void SideWindows::OpenTransactions() {
    if (!m_transactionWindow) {
        m_transactionWindow = new transactions::TransactionWindow(
            *m_transactionModel, *m_poller, m_link.transactions,
            [](vantori::Command command) { return CommandCaption(command); }, m_window);
        RestoreGeometry(m_transactionWindow, kTransactionsGeometryKey);
    }
    m_transactionWindow->show();
    m_transactionWindow->raise();
    m_transactionWindow->activateWindow();
}

void SideWindows::OpenOverview() {
    if (!m_overviewWindow) {
        m_overviewWindow = new overview::OverviewWindow(*m_overview, m_window);
        RestoreGeometry(m_overviewWindow, kOverviewGeometryKey);
        if (m_overviewInputs) {
            m_overviewWindow->SetInputs(*m_overviewInputs);
            m_overviewInputs.reset();
        }
    }
    m_overviewWindow->show();
    m_overviewWindow->raise();
    m_overviewWindow->activateWindow();
}

void SideWindows::MakeDiscoveryDialog() {
    if (!m_discoveryRunner) {
        m_discoveryRunner = new discovery::DiscoveryRunner(*m_link.port, this);
    }
    if (!m_discoveryDialog) {
        m_discoveryDialog = new discovery::DiscoveryDialog(*m_discoveryRunner,
                                                           m_link.transactions.portOpen, m_window);
        m_discoveryDialog->SetVerdictLanguage(m_link.language());
        connect(m_discoveryDialog, &discovery::DiscoveryDialog::outcomeShown, this,
                [this](const QString& text) { m_link.discoveryOutcome(text); });
        connect(m_discoveryDialog, &discovery::DiscoveryDialog::useSetting, this,
                [this](const vantori::DiscoveryFind& find) {
                    if (!m_discoveryRunner->IsRunning())
                        m_link.useSetting(find);
                });
        connect(m_discoveryDialog, &discovery::DiscoveryDialog::addAllToOverview, this,
                [this](const std::vector<vantori::DiscoveryFind>& finds) {
                    OpenOverview();
                    m_overviewWindow->ShowMessage(m_overview->AddFinds(finds), int(finds.size()));
                });
        RestoreGeometry(m_discoveryDialog, kDiscoveryGeometryKey);
    }
}

void SideWindows::OpenDiscovery() {
    MakeDiscoveryDialog();
    if (const auto address = m_link.likelyAddress())
        m_discoveryDialog->SetLikelyAddress(*address);
    m_discoveryDialog->show();
    m_discoveryDialog->raise();
    m_discoveryDialog->activateWindow();
}

void SideWindows::Log(const vantori::Transaction& t) {
    // Bytes nobody asked for are the terminal's, not the conversation with a meter.
    if (t.verdict != vantori::Verdict::Unsolicited) {
        m_transactionModel->Add(t);
        m_poller->Observe(t);
    }
}

void SideWindows::PortClosed() {
    m_poller->PortClosed();
}

bool SideWindows::DiscoveryRunning() const {
    return m_discoveryRunner && m_discoveryRunner->IsRunning();
}

}  // namespace sidewindows
