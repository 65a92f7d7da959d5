// The side windows of the main window: 查看 → 通信记录 (Ctrl+T), the transaction log with its
// poll loop, and 工具 → 设备发现…, the discovery dialog on the window's port. Each window is
// made when first opened; a change of language words it again where it stands (the overview's
// is made again); the log and the poll loop live as long as the main window.
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>

#include "discovery/DiscoveryRunner.h"
#include "overview/OverviewModel.h"
#include "protocol/CommandSet.h"
#include "protocol/Discovery.h"
#include "protocol/TransactionTracker.h"
#include "session/PortSession.h"
#include "transactions/WindowLink.h"

class QAction;
class QMenu;
class QWidget;

namespace discovery {
class DiscoveryDialog;
}
namespace overview {
class OverviewWindow;
struct OverviewInputs;
}  // namespace overview
namespace transactions {
class Poller;
class TransactionModel;
class TransactionWindow;
}  // namespace transactions

namespace sidewindows {

// What the side windows may ask of the main window. It fills it in before they are made.
struct SideLink {
    // What the transaction window and its poll loop may ask.
    transactions::WindowLink transactions;
    // The main port, borrowed by a discovery and by the overview; it outlives the side windows.
    session::PortSession* port = nullptr;
    // How it ended, as the discovery dialog tells it.
    std::function<void(const QString&)> discoveryOutcome;
    // 使用此设置 on a find, while no discovery runs.
    std::function<void(const vantori::DiscoveryFind&)> useSetting;
    // The address the address box holds when it is valid in the mode, else nullopt.
    std::function<std::optional<uint8_t>()> likelyAddress;
    // The language verdicts are told in.
    std::function<vantori::Language()> language;
    // What the meter overview may ask (its mainPort is `port`).
    overview::OverviewLink overview;
};

class SideWindows : public QObject {
    Q_OBJECT
  public:
    // `window` is the side windows' parent: closing it closes them.
    SideWindows(SideLink link, QWidget* window);
    ~SideWindows() override;

    // A meter command's name as the window's button (or group) calls it.
    static QString CommandCaption(vantori::Command command);
    // The request of `t` as the log and the reading strip name it: a meter command by its
    // caption, a MODBUS-RTU register request by function and range ("读保持寄存器 0000×6"),
    // else empty.
    static QString RequestCaption(const vantori::Transaction& t);

    // Adds 通信记录 to `view` and 设备发现… to `tools`.
    void AddTransactionsEntry(QMenu* view);
    void AddDiscoveryEntry(QMenu* tools);
    // Adds 仪表总览 to `view`.
    void AddOverviewEntry(QMenu* view);
    // The log's words in `language`.
    void SetLanguage(vantori::Language language);
    // The menu entries' texts and the windows in the language now installed: the transaction
    // window and the discovery dialog keep their fields, contents and runs and word their
    // status lines again; the overview's window is made again.
    void Retranslate();

    QAction* TransactionsAction() const { return m_actTransactions; }
    QAction* DiscoverAction() const { return m_actDiscover; }
    QAction* OverviewAction() const { return m_actOverview; }
    void OpenOverview();
    // nullptr until first opened.
    overview::OverviewWindow* OverviewWindow() const { return m_overviewWindow; }
    overview::OverviewModel& Overview() const { return *m_overview; }
    void OpenTransactions();
    void OpenDiscovery();
    // nullptr until first opened.
    transactions::TransactionWindow* TransactionsWindow() const { return m_transactionWindow; }
    discovery::DiscoveryDialog* DiscoveryWindow() const { return m_discoveryDialog; }
    transactions::TransactionModel* TransactionLogModel() const { return m_transactionModel; }
    transactions::Poller* TransactionPoller() const { return m_poller; }

    // A judged transaction of the window: logged and seen by the poll loop, unless it is
    // bytes nobody asked for.
    void Log(const vantori::Transaction& t);
    // The port closed: a poll stops (a discovery or the overview on it ended with its lease).
    void PortClosed();
    // A discovery runs.
    bool DiscoveryRunning() const;

  private:
    void RetranslateEntries();
    // The discovery dialog (and its runner) unless it is made already; not shown.
    void MakeDiscoveryDialog();

    SideLink m_link;
    QWidget* m_window;
    QAction* m_actTransactions = nullptr;
    QAction* m_actDiscover = nullptr;
    QAction* m_actOverview = nullptr;
    overview::OverviewModel* m_overview = nullptr;
    overview::OverviewWindow* m_overviewWindow = nullptr;
    // The fields of an overview window closed by a change of language, for the one made next.
    std::unique_ptr<overview::OverviewInputs> m_overviewInputs;
    transactions::TransactionModel* m_transactionModel = nullptr;
    transactions::TransactionWindow* m_transactionWindow = nullptr;
    transactions::Poller* m_poller = nullptr;
    discovery::DiscoveryRunner* m_discoveryRunner = nullptr;
    discovery::DiscoveryDialog* m_discoveryDialog = nullptr;
};

}  // namespace sidewindows
