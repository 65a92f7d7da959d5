// A fixed-size dialog built from a template: controls created in template order (which is
// the tab order), radio groups delimited by the group flag, up-down controls attached to
// the edit before them, notifications dispatched by control id, data exchange, timers by id.
#pragma once

#include <QDialog>
#include <QFont>
#include <map>
#include <span>
#include <vector>

#include "dialogkit/DialogTemplate.h"
#include "dialogkit/DialogUnits.h"

class QAbstractButton;
class QComboBox;
class QMenuBar;
class QTimer;

namespace dialogkit {

class DataExchange;

struct DialogSpec {
    const char* caption;  // UTF-8
    int cx, cy;           // client size in dialog units
    QFont font;           // the template's font; dialog units are measured in it
    std::span<const ControlSpec> controls;
};

class Dialog : public QDialog {
    Q_OBJECT
  public:
    explicit Dialog(const DialogSpec& layout, QWidget* parent = nullptr);
    ~Dialog() override;

    // Builds the window and its controls once, then runs OnInitDialog and returns its
    // result. When it returns true the focus goes to the first control that takes Tab.
    bool Create();
    bool IsCreated() const { return m_created; }

    // Create() when needed, the modal loop, then DestroyWindow(). Returns the loop's result.
    int DoModal();

    // Stops every timer. Derived windows stop their own work first, then call this.
    virtual bool DestroyWindow();

    // The control with `id`, or nullptr.
    QWidget* GetDlgItem(int id) const;
    const ControlSpec* SpecOf(int id) const;

    // The radio buttons of the group that starts at `firstId`, in template order.
    std::vector<QAbstractButton*> RadioGroup(int firstId) const;

    // Runs DoDataExchange: true reads and validates every control into its member (stopping
    // at the first failure, with its message and the focus on that control), false writes
    // every member into its control. Returns false when a validation failed.
    bool UpdateData(bool saveAndValidate = true);

    // Starts timer `id` with `ms`; a running timer with that id restarts with the new period.
    void SetTimer(int id, int ms);
    // Stops timer `id`; harmless when it does not run.
    void KillTimer(int id);
    bool IsTimerRunning(int id) const;
    int TimerInterval(int id) const;  // -1 when the id was never set

    DialogBaseUnits BaseUnits() const { return m_base; }

    // Pixels between the window's top edge and the template's client area: the menu bar's
    // height, 0 without one. Every control sits at its template rectangle moved down by this.
    int ClientTop() const { return m_clientTop; }
    // A rectangle of the template (dialog units) in the window's pixels, menu bar included.
    QRect TemplateRectToPixels(const QRect& dlu) const;
    QMenuBar* MenuBar() const { return m_menuBar; }

    // Ends the modal loop with `result` and hides the window, whatever OnOK or OnCancel do.
    void EndDialog(int result);

    // CB_ADDSTRING: appends `text`, or inserts it in order (case-insensitive) when the
    // template gave the combo box the sort style. Returns the item's index.
    static int AddString(QComboBox* combo, const QString& text);
    // Keeps the open list of `combo` at least as wide as its widest item, as items come and go.
    static void FitDropDownWidth(QComboBox* combo);

    void accept() override;
    void reject() override;

  protected:
    // Before Create(): `widget` stands for the template's control `id` instead of the
    // default widget of its kind. The dialog takes it as a child; it must outlive nothing.
    void BindControl(int id, QWidget* widget);
    // Before Create(): a menu bar across the top, above the template's client area. The
    // window grows by the bar's height; the controls keep their places relative to the
    // client area. The dialog takes the bar as a child.
    void SetMenuBar(QMenuBar* bar);
    // Before Create(): a line of the window's own below the template, as tall as `strip`
    // is. The window grows by that height; where the strip goes is the window's to say.
    // The dialog takes the strip as a child.
    void SetBottomStrip(QWidget* strip);

    virtual void DoDataExchange(DataExchange& dx);
    // The base writes every member into its control (UpdateData(false)) and returns true.
    virtual bool OnInitDialog();
    virtual void OnTimer(int id);
    // A click of a button, check box, radio button or clickable label.
    virtual void OnCommand(int id);
    // The user picked another item of a combo box.
    virtual void OnSelChange(int id);
    // An up-down control proposes `delta` (-1 up, +1 down) for its buddy.
    virtual void OnDeltaPos(int id, int delta);
    // Enter where the focused control does not take it: closes when UpdateData(true) passes.
    virtual void OnOK();
    // Esc (and, by default, the close box).
    virtual void OnCancel();
    // The close box, Alt+F4 or close(): by default OnCancel(). The window closes when it is
    // hidden afterwards (EndDialog), and stays open otherwise.
    virtual void OnClose();

    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // The arrow keys on a radio button move to the next or previous radio of its group.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* CreateControl(const ControlSpec& entry);
    void Connect(const ControlSpec& entry, QWidget* w);
    void BuildRadioGroups();
    void UpdateRadioTabStop(int groupId);
    // Moves `step` (-1 or +1) round the radio group of `from`; false when `from` is in none.
    bool MoveInRadioGroup(QAbstractButton* from, int step);
    void BuildTabOrder();

    DialogSpec m_spec;
    DialogBaseUnits m_base;
    bool m_created = false;
    QMenuBar* m_menuBar = nullptr;
    QWidget* m_bottomStrip = nullptr;
    int m_clientTop = 0;
    std::map<int, QWidget*> m_bound;
    std::map<int, QWidget*> m_items;
    std::map<int, std::vector<QAbstractButton*>> m_radioGroups;
    std::map<int, QTimer*> m_timers;
};

}  // namespace dialogkit
