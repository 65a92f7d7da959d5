// 查看 → 通信记录: every judged transaction of the window goes into the log behind the
// transaction window, which is made when first opened.
#include <QAction>
#include <QMenu>

#include "app/VantoriDlg.h"
#include "discovery/DiscoveryDialog.h"
#include "transactions/Poller.h"
#include "transactions/TransactionModel.h"
#include "transactions/TransactionWindow.h"

namespace vantori_app {

QString CVantoriDlg::CommandCaption(vantori::Command command) {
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

void CVantoriDlg::AddTransactionsMenuEntry() {
    // The tracker's clock starts with the window, a moment after this: its zero is now.
    m_transactionModel = new transactions::TransactionModel(
        QDateTime::currentDateTime(),
        [](vantori::Command command) { return CommandCaption(command); }, this);
    MakeTransactionLink();
    m_poller = new transactions::Poller(m_transactionLink, this);
    m_actTransactions = m_menuView->addAction(QString());
    m_actTransactions->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    connect(m_actTransactions, &QAction::triggered, this, &CVantoriDlg::OpenTransactions);
}

void CVantoriDlg::RetranslateTransactionsMenuEntry() {
    m_actTransactions->setText(tr("通信记录(&T)"));
}

void CVantoriDlg::OpenTransactions() {
    if (!m_transactionWindow)
        m_transactionWindow = new transactions::TransactionWindow(
            *m_transactionModel, *m_poller, m_transactionLink,
            [](vantori::Command command) { return CommandCaption(command); }, this);
    m_transactionWindow->show();
    m_transactionWindow->raise();
    m_transactionWindow->activateWindow();
}

void CVantoriDlg::RetranslateSideWindows() {
    // The side windows take their texts when they are made: made again in the new language,
    // and shown again if they were. A discovery under way keeps its dialog until it ends.
    if (m_transactionWindow) {
        const bool shown = m_transactionWindow->isVisible();
        m_transactionWindow->deleteLater();
        m_transactionWindow = nullptr;
        if (shown)
            OpenTransactions();
    }
    if (m_discoveryDialog && !m_discoveryRunner->IsRunning()) {
        const bool shown = m_discoveryDialog->isVisible();
        m_discoveryDialog->deleteLater();
        m_discoveryDialog = nullptr;
        if (shown)
            OpenDiscovery();
    }
}

void CVantoriDlg::LogTransaction(const vantori::Transaction& t) {
    // Bytes nobody asked for are the terminal's, not the conversation with a meter.
    if (t.verdict != vantori::Verdict::Unsolicited) {
        m_transactionModel->Add(t);
        m_poller->Observe(t);
    }
}

}  // namespace vantori_app
