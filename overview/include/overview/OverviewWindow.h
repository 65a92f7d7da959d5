// 查看 → 仪表总览: meters added by hand (port, mode, addresses) or from a discovery, polled
// port by port, in a live table (reading, status, round trip, errors, last answer, limits and
// excursions) and a plot. The window shows the model; made again in a new language, it shows
// the same meters and polling.
#pragma once

#include <QElapsedTimer>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableView;

namespace overview {

class MqttLoginRow;
class OverviewModel;
class OverviewPlot;
class OverviewTable;

// What the user typed and chose in the window's fields: handed from the window to the one made
// again in a new language, so nothing typed is lost.
struct OverviewInputs {
    QString port;
    int mode = 0, baud = 0, parity = 0;
    QString addresses;
    QString logFolder;
    int logLimit = 0;
    QString mqttUrl;
    QString mqttUser, mqttCa;  // the password is never carried: it is in the keyring
};

class OverviewWindow : public QWidget {
    Q_OBJECT
  public:
    // The table's columns.
    enum Column {
        ColName,
        ColPort,
        ColAddress,
        ColReading,
        ColStatus,
        ColRoundTrip,
        ColErrors,
        ColLastSeen,
        ColLow,
        ColHigh,
        ColExcursions,
        ColPlot,
        ColumnCount
    };

    OverviewWindow(OverviewModel& model, QWidget* parent = nullptr);

    // For tests: the controls by role. The port box's first item is the main port.
    // The fields as they stand, and filled as `inputs` says.
    OverviewInputs Inputs() const;
    void SetInputs(const OverviewInputs& inputs);

    QComboBox* PortBox() const { return m_port; }
    QComboBox* ModeBox() const { return m_mode; }
    QComboBox* BaudBox() const { return m_baud; }
    QLineEdit* AddressEdit() const { return m_addresses; }
    QPushButton* AddButton() const { return m_add; }
    QPushButton* AddSearchButton() const { return m_addSearch; }
    QPushButton* ClearButton() const { return m_clear; }
    QPushButton* SaveButton() const { return m_save; }
    QPushButton* LoadButton() const { return m_load; }
    QPushButton* StartButton() const { return m_start; }
    QPushButton* StopButton() const { return m_stop; }
    QSpinBox* IntervalBox() const { return m_interval; }
    // The meters' table; its model is an OverviewTable.
    QTableView* Table() const { return m_table; }
    QLabel* StatusLabel() const { return m_status; }
    OverviewPlot* Plot() const { return m_plot; }
    QLineEdit* LogFolderEdit() const { return m_logFolder; }
    QSpinBox* LogLimitBox() const { return m_logLimit; }
    QPushButton* LogButton() const { return m_log; }
    QLineEdit* MqttEdit() const { return m_mqttUrl; }
    QPushButton* PublishButton() const { return m_publish; }
    MqttLoginRow* LoginRow() const { return m_login; }
    QLabel* OutletLabel() const { return m_outlets; }
    QLabel* MessageLabel() const { return m_message; }

    // Takes the port box's choice, mode and addresses and adds them; a refusal is said in the
    // status line.
    void AddClicked();
    // After `count` meters were offered from elsewhere: `refused` (empty when all were taken)
    // or how many were added, in the message line.
    void ShowMessage(const QString& refused, int count);

  private:
    void FillRows();
    // The columns as wide as the rows in view need, at most once a second while rows change:
    // measuring every row on every change would take the window's whole time.
    void FitColumns();
    void ShowStates();
    void PortChosen();
    // The set-up to or from a file the user picks; the outcome in the message line.
    void SaveClicked();
    void LoadClicked();
    // 记录读数 and MQTT: start or stop, the outcome in the message line.
    void LogClicked();
    void PublishClicked();
    void ForgetClicked();
    void ShowOutlets();

    OverviewModel& m_model;
    QComboBox* m_port;
    QComboBox* m_mode;
    QComboBox* m_baud;
    QComboBox* m_parity;
    QLineEdit* m_addresses;
    QPushButton* m_add;
    QPushButton* m_clear;
    QPushButton* m_addSearch;
    QPushButton* m_save;
    QPushButton* m_load;
    QSpinBox* m_interval;
    QPushButton* m_start;
    QPushButton* m_stop;
    QLabel* m_status;
    QLabel* m_message;
    QLineEdit* m_logFolder;
    QPushButton* m_logBrowse;
    QSpinBox* m_logLimit;
    QPushButton* m_log;
    QLineEdit* m_mqttUrl;
    QPushButton* m_publish;
    MqttLoginRow* m_login;
    QLabel* m_outlets;
    QTableView* m_table;
    OverviewTable* m_rows;
    OverviewPlot* m_plot;
    QElapsedTimer m_fitted;  // since the columns were last fitted
};

}  // namespace overview
