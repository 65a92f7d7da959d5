// 工具 → 设备发现…: the choices of a discovery, its progress, what answered and where noise
// was heard, and the command that takes a find into the main window. Non-modal.
#pragma once

#include <QDialog>
#include <functional>
#include <vector>

#include "discovery/DiscoveryRunner.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace discovery {

class DiscoveryDialog : public QDialog {
    Q_OBJECT
  public:
    // `runner` does the probing; `portOpen` says whether the main window's port is open.
    DiscoveryDialog(DiscoveryRunner& runner, std::function<bool()> portOpen,
                    QWidget* parent = nullptr);

    // An address tried first at every setting besides 1 (the main window's address box).
    void SetLikelyAddress(uint8_t address) { m_likely = address; }
    // The language of the verdicts in the table of finds (those shown are told again).
    void SetVerdictLanguage(vantori::Language language);
    // Every word of the dialog in the language now installed; boxes, finds and a run under
    // way stay, the status line is worded again.
    void Retranslate();
    // The choice the boxes make now (checked before a start with DiscoveryRefusal).
    vantori::DiscoveryChoice Choice() const;
    const std::vector<vantori::DiscoveryFind>& Finds() const { return m_finds; }

    // For tests and the window: the controls by role.
    QPushButton* StartButton() const { return m_start; }
    QPushButton* StopButton() const { return m_stop; }
    QPushButton* UseButton() const { return m_use; }
    QPushButton* AddAllButton() const { return m_addAll; }
    QTableWidget* FindsTable() const { return m_table; }
    QListWidget* NoiseList() const { return m_noise; }
    QListWidget* SpeedList() const { return m_speeds; }
    QCheckBox* ModeBox(vantori::InterfaceMode mode) const;
    QCheckBox* ParityBox(vantori::Parity parity) const;
    // The range of `mode`'s addresses (MODBUS-RTU in hexadecimal, VN-RS485 in decimal).
    QSpinBox* FirstAddress(vantori::InterfaceMode mode) const;
    QSpinBox* LastAddress(vantori::InterfaceMode mode) const;
    QCheckBox* FindAllBox() const { return m_findAll; }
    QLabel* StatusLabel() const { return m_status; }
    // The worst case of the choice the boxes make now, as vantori-cli discover states it.
    QLabel* EstimateLabel() const { return m_estimate; }

  signals:
    // 使用此设置 on a row of the table.
    void useSetting(const vantori::DiscoveryFind& find);
    // 全部加入总览: every find of the last run, for the meter overview.
    void addAllToOverview(const std::vector<vantori::DiscoveryFind>& finds);
    // A run ended: how, as the dialog's status line now says it.
    void outcomeShown(const QString& text);

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void StartClicked();
    void OnProbing(const vantori::DiscoveryProbe& probe);
    void OnFound(const vantori::DiscoveryFind& find);
    void OnSkipped();
    void OnFinished(const QString& why);
    // The end of a run in the status line and the boxes; `why` as finished tells it.
    void ShowEnd(const QString& why);
    QString VerdictCell(const vantori::DiscoveryFind& find) const;
    // The noise list; `reword` words it again even when no line was added.
    void ShowNoise(bool reword = false);
    // The status line, worded when shown.
    void SayStatus(std::function<QString()> words);
    // Stops a run with the reason `why` words.
    void StopRun(std::function<QString()> why);
    void ShowEstimate();
    void EnableChoices(bool enable);
    // The choice of the last run, remembered in the user's settings.
    void SaveChoice() const;
    void RestoreChoice();

    DiscoveryRunner& m_runner;
    std::function<bool()> m_portOpen;
    uint8_t m_likely = 1;
    vantori::Language m_language = vantori::Language::Chinese;
    std::vector<vantori::DiscoveryFind> m_finds;
    QCheckBox* m_modbus;
    QCheckBox* m_rs485;
    QListWidget* m_speeds;
    QCheckBox* m_none;
    QCheckBox* m_odd;
    QCheckBox* m_even;
    QSpinBox* m_modbusFirst;
    QSpinBox* m_modbusLast;
    QSpinBox* m_rs485First;
    QSpinBox* m_rs485Last;
    QCheckBox* m_findAll;
    QPushButton* m_start;
    QPushButton* m_stop;
    QPushButton* m_addAll = nullptr;
    QPushButton* m_use;
    QProgressBar* m_progress;
    QLabel* m_status;
    std::function<QString()> m_statusWords;
    std::function<QString()> m_stopWords;  // the dialog's last reason for stopping a run
    QGroupBox* m_modesGroup;
    QGroupBox* m_paritiesGroup;
    QGroupBox* m_speedsGroup;
    QGroupBox* m_addressesGroup;
    QLabel* m_modbusRangeLabel;
    QLabel* m_rs485RangeLabel;
    QLabel* m_modbusTo;
    QLabel* m_rs485To;
    QLabel* m_note;
    QLabel* m_findsLabel;
    QLabel* m_noiseLabel;
    QLabel* m_estimate;
    QTableWidget* m_table;
    QListWidget* m_noise;
    static constexpr int kVerdictColumn = 4;
};

// "9600 NONE MODBUS-RTU" and the like: a setting as the dialog names it.
QString SettingName(const vantori::DiscoverySetting& setting);

}  // namespace discovery
