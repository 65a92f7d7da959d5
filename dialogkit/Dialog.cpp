/*
 * Builds a window of Qt widgets from a template of control entries and runs it modally. Create
 * makes and connects the controls in template order, joins radios into groups and ends with
 * OnInitDialog; bound widgets, menu bar and bottom strip must be handed over before it. From then
 * on signals reach the On... handlers by control id, and UpdateData runs DoDataExchange to move
 * values. Enter and accept lead to OnOK, which validates first; reject leads to OnCancel, which
 * does not.
 */
#include "dialogkit/Dialog.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTimer>
#include <QVariant>
#include <algorithm>

#include "dialogkit/ClickableLabel.h"
#include "dialogkit/DataExchange.h"
#include "dialogkit/RadioButton.h"
#include "dialogkit/UpDown.h"

namespace dialogkit {

namespace {
// CreateControl sets it and AddString reads it; a combo box that never got it counts as unsorted.
const char* const kSortedProperty = "dialogkit.sorted";

QIcon IconFrom(const char* path) {
    return QIcon(QString::fromUtf8(path));
}
}  // namespace

Dialog::Dialog(const DialogSpec& layout, QWidget* parent) : QDialog(parent), m_spec(layout) {
    setFont(layout.font);
    m_base = BaseUnitsOf(layout.font);
}

Dialog::~Dialog() = default;

void Dialog::BindControl(int id, QWidget* widget) {
    m_bound[id] = widget;
}

void Dialog::SetMenuBar(QMenuBar* bar) {
    m_menuBar = bar;
    bar->setParent(this);
}

void Dialog::SetBottomStrip(QWidget* strip) {
    m_bottomStrip = strip;
    strip->setParent(this);
}

QRect Dialog::TemplateRectToPixels(const QRect& dlu) const {
    return DluRectToPixels(dlu, m_base).translated(0, m_clientTop);
}

// Returns what OnInitDialog returned: true puts the focus on the first enabled tab stop, false
// leaves it where OnInitDialog set it. A repeated call builds nothing and returns true.
bool Dialog::Create() {
    if (m_created) {
        return true;
    }
    // Set before the work starts, so a nested call from OnInitDialog cannot build the controls
    // twice.
    m_created = true;
    setWindowTitle(QString::fromUtf8(m_spec.caption));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    const int clientWidth = DluToPixelsX(m_spec.cx, m_base);
    if (m_menuBar) {
        // The menu bar lies outside the client area, as on the platform the template was drawn
        // for: the window grows by its height instead of the controls giving way.
        m_clientTop = m_menuBar->heightForWidth(clientWidth);
        if (m_clientTop <= 0) {
            m_clientTop = m_menuBar->sizeHint().height();
        }
        m_menuBar->setGeometry(0, 0, clientWidth, m_clientTop);
        m_menuBar->show();
    }
    const int stripHeight = m_bottomStrip ? m_bottomStrip->height() : 0;
    // With base units 6 by 13, a template of 200 by 100 gives 300 by 163 pixels; a 22-pixel menu
    // bar and a 20-pixel strip make the height 205.
    setFixedSize(clientWidth, m_clientTop + DluToPixelsY(m_spec.cy, m_base) + stripHeight);

    QWidget* previous = nullptr;
    for (const ControlSpec& entry : m_spec.controls) {
        QWidget* w = CreateControl(entry);
        m_items[entry.id] = w;
        // An up-down belongs to the control just before it in the template, which already has its
        // geometry for AttachTo to divide.
        if (auto* upDown = qobject_cast<UpDown*>(w); upDown && previous) {
            upDown->AttachTo(previous);
        }
        Connect(entry, w);
        previous = w;
    }
    BuildRadioGroups();
    BuildTabOrder();

    // Runs once all controls are connected, so a radio checked here already moves its group's tab
    // stop.
    const bool result = OnInitDialog();
    if (result) {
        for (const ControlSpec& entry : m_spec.controls) {
            QWidget* w = m_items[entry.id];
            if ((entry.style & style::kTabStop) && w->isEnabled()) {
                w->setFocus(Qt::TabFocusReason);
                break;
            }
        }
    }
    return result;
}

// Takes the bound widget or makes one by kind, then sets it up by its actual class, so both get
// captions alike.
QWidget* Dialog::CreateControl(const ControlSpec& entry) {
    const QString caption = QString::fromUtf8(entry.caption);
    QWidget* w = m_bound.count(entry.id) ? m_bound[entry.id] : nullptr;
    if (!w) {
        switch (entry.kind) {
            case ControlKind::GroupBox:
                w = new QGroupBox;
                break;
            case ControlKind::Label:
            case ControlKind::Icon:
                w = new QLabel;
                break;
            case ControlKind::ClickableLabel:
                w = new ClickableLabel;
                break;
            case ControlKind::CheckBox:
                w = new QCheckBox;
                break;
            case ControlKind::PushButton:
                w = new QPushButton;
                break;
            case ControlKind::RadioButton:
                w = new RadioButton;
                break;
            case ControlKind::ComboBox:
                w = new QComboBox;
                break;
            case ControlKind::Edit:
                if (entry.style & style::kMultiLine) {
                    w = new QPlainTextEdit;
                } else {
                    w = new QLineEdit;
                }
                break;
            case ControlKind::UpDown:
                w = new UpDown;
                break;
        }
    }
    // Changing the parent hides a widget, hence the show() at the end.
    w->setParent(this);
    w->setObjectName(QStringLiteral("ctl%1").arg(entry.id));
    w->setGeometry(TemplateRectToPixels(QRect(entry.x, entry.y, entry.cx, entry.cy)));

    if (auto* box = qobject_cast<QGroupBox*>(w)) {
        box->setTitle(caption);
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        button->setText(caption);
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
        if (entry.kind == ControlKind::Icon) {
            const QIcon icon = IconFrom(entry.caption);
            // The icon keeps its own first size, or 32 by 32 if it lists none; the template gives
            // only the position.
            const QSize size = icon.availableSizes().value(0, QSize(32, 32));
            label->setPixmap(icon.pixmap(size));
            label->resize(size);
        } else {
            label->setText(caption);
            label->setTextFormat(Qt::PlainText);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        }
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        combo->setProperty(kSortedProperty, (entry.style & style::kSort) != 0);
        // The template's height is the open list's; the closed box is as high as it needs.
        const int listHeight = w->height();
        const int fieldHeight = combo->sizeHint().height();
        combo->resize(w->width(), fieldHeight);
        const int itemHeight = combo->fontMetrics().height() + 2;
        // For a template height of 130, a closed box of 24 and a font height of 16, this is (130 -
        // 24) / 18 = 5 rows. One row remains however small the template's height.
        combo->setMaxVisibleItems(std::max(1, (listHeight - fieldHeight) / itemHeight));
        // Styles that open a drop-down list as a pop-up menu show every item, past the screen's
        // edge for a long list: the list form keeps to the rows the template gives it.
        combo->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
        FitDropDownWidth(combo);
    } else if (auto* line = qobject_cast<QLineEdit*>(w)) {
        line->setFrame(true);
        if (entry.style & style::kCenter) {
            line->setAlignment(Qt::AlignCenter);
        }
    }
    if (auto* area = qobject_cast<QPlainTextEdit*>(w); area && (entry.style & style::kMultiLine)) {
        area->setVerticalScrollBarPolicy((entry.style & style::kVScroll) ? Qt::ScrollBarAlwaysOn
                                                                         : Qt::ScrollBarAlwaysOff);
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    }
    if (auto* radio = qobject_cast<QRadioButton*>(w)) {
        // All radios share this dialog as parent, so Qt would otherwise treat them as one group.
        radio->setAutoExclusive(false);  // groups come from the template's group flags
    }

    // For radios this is provisional: UpdateRadioTabStop sets the policy again once the groups
    // exist.
    if (entry.style & style::kTabStop) {
        w->setFocusPolicy(Qt::StrongFocus);
    } else if (entry.kind == ControlKind::RadioButton) {
        w->setFocusPolicy(Qt::ClickFocus);
    } else {
        w->setFocusPolicy(Qt::NoFocus);
    }
    // No fixed accessible name: buttons, labels and group boxes are read by their captions, so
    // the name follows a caption that changes.
    w->show();
    return w;
}

// clicked and activated stay silent when code calls setChecked or setCurrentIndex, so filling
// these controls triggers no handler. The lambdas copy the id and do not depend on the entry.
void Dialog::Connect(const ControlSpec& entry, QWidget* w) {
    const int id = entry.id;
    if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        connect(button, &QAbstractButton::clicked, this, [this, id] { OnCommand(id); });
    } else if (auto* label = qobject_cast<ClickableLabel*>(w)) {
        connect(label, &ClickableLabel::clicked, this, [this, id] { OnCommand(id); });
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        connect(combo, &QComboBox::activated, this, [this, id] { OnSelChange(id); });
    } else if (auto* upDown = qobject_cast<UpDown*>(w)) {
        connect(upDown, &UpDown::deltaPos, this, [this, id](int d) { OnDeltaPos(id, d); });
    }
}

void Dialog::BuildRadioGroups() {
    // A group runs from a control with the group flag up to the next one; only its radio
    // buttons count, and it is known by its first control's id.
    int groupId = 0;
    for (const ControlSpec& entry : m_spec.controls) {
        if (entry.style & style::kGroup) {
            // Example: a group box 10 with the flag, radios 11 and 12, then radio 13 with the flag
            // and radio 14 give groups 10 = {11, 12} and 13 = {13, 14}. Radios ahead of any flag
            // fall under 0.
            groupId = entry.id;
        }
        if (entry.kind == ControlKind::RadioButton) {
            if (auto* b = qobject_cast<QAbstractButton*>(m_items[entry.id])) {
                m_radioGroups[groupId].push_back(b);
            }
        }
    }
    for (auto& [id, buttons] : m_radioGroups) {
        auto* group = new QButtonGroup(this);
        group->setExclusive(true);
        for (QAbstractButton* b : buttons) {
            b->setCheckable(true);
            group->addButton(b);
            b->installEventFilter(this);
            // toggled also fires for changes made in code, which clicked would miss.
            connect(b, &QAbstractButton::toggled, this,
                    [this, groupId = id] { UpdateRadioTabStop(groupId); });
        }
        UpdateRadioTabStop(id);
    }
}

void Dialog::BuildTabOrder() {
    QWidget* previous = nullptr;
    for (const ControlSpec& entry : m_spec.controls) {
        // Radios join the chain in template order; only each group's tab stop takes Tab.
        if (!(entry.style & style::kTabStop) && entry.kind != ControlKind::RadioButton) {
            continue;
        }
        QWidget* w = m_items[entry.id];
        if (previous) {
            QWidget::setTabOrder(previous, w);
        }
        previous = w;
    }
}

// A second run reuses the widgets and does not call OnInitDialog again, since Create then returns
// early.
int Dialog::DoModal() {
    Create();
    const int result = exec();
    DestroyWindow();
    return result;
}

// Frees nothing: controls can still be read after DoModal returns, and SetTimer can restart the
// stopped timers.
bool Dialog::DestroyWindow() {
    for (auto& [id, timer] : m_timers) {
        timer->stop();
    }
    hide();
    return true;
}

QWidget* Dialog::GetDlgItem(int id) const {
    const auto it = m_items.find(id);
    return it == m_items.end() ? nullptr : it->second;
}

const ControlSpec* Dialog::SpecOf(int id) const {
    for (const ControlSpec& entry : m_spec.controls) {
        if (entry.id == id) {
            return &entry;
        }
    }
    return nullptr;
}

// The key is the id of the control with the group flag, which need not be a radio; an unknown id
// gives an empty list.
std::vector<QAbstractButton*> Dialog::RadioGroup(int firstId) const {
    const auto it = m_radioGroups.find(firstId);
    return it == m_radioGroups.end() ? std::vector<QAbstractButton*>{} : it->second;
}

bool Dialog::UpdateData(bool saveAndValidate) {
    DataExchange dx(*this, saveAndValidate);
    DoDataExchange(dx);
    return !dx.Failed();
}

// One QTimer per id is kept and connected once; a repeated call restarts it with the new interval.
void Dialog::SetTimer(int id, int ms) {
    QTimer*& timer = m_timers[id];
    if (!timer) {
        timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this, id] { OnTimer(id); });
    }
    timer->start(ms);
}

void Dialog::KillTimer(int id) {
    if (const auto it = m_timers.find(id); it != m_timers.end()) {
        it->second->stop();
    }
}

bool Dialog::IsTimerRunning(int id) const {
    const auto it = m_timers.find(id);
    return it != m_timers.end() && it->second->isActive();
}

// A killed timer still reports its last interval; -1 means the id was never set.
int Dialog::TimerInterval(int id) const {
    const auto it = m_timers.find(id);
    return it == m_timers.end() ? -1 : it->second->interval();
}

// In a sorted box, equal texts, ignoring case, go after those already there: adding "pear" to
// "Apple", "Pear", "Plum" gives index 2. Later insertions may shift an index returned earlier.
int Dialog::AddString(QComboBox* combo, const QString& text) {
    int index = combo->count();
    if (combo->property(kSortedProperty).toBool()) {
        index = 0;
        while (index < combo->count() &&
               QString::compare(combo->itemText(index), text, Qt::CaseInsensitive) <= 0) {
            ++index;
        }
    }
    combo->insertItem(index, text);
    return index;
}

// Qt's own ways of accepting pass through OnOK here, so OnOK must call QDialog::accept by its
// qualified name, or the two would call each other without end.
void Dialog::accept() {
    OnOK();
}
void Dialog::reject() {
    OnCancel();
}

void Dialog::DoDataExchange(DataExchange&) {}

bool Dialog::OnInitDialog() {
    UpdateData(false);
    return true;
}

void Dialog::OnTimer(int) {}
void Dialog::OnCommand(int) {}
void Dialog::OnSelChange(int) {}
void Dialog::OnDeltaPos(int, int) {}

void Dialog::OnOK() {
    if (UpdateData(true)) {
        QDialog::accept();
    }
}

void Dialog::OnCancel() {
    QDialog::reject();
}

void Dialog::OnClose() {
    OnCancel();
}

// Ends the dialog with no validation; DoModal returns the given result.
void Dialog::EndDialog(int result) {
    QDialog::done(result);
}

void Dialog::closeEvent(QCloseEvent* event) {
    if (!isVisible()) {
        event->accept();
        return;
    }
    // OnClose may delete the dialog, so alive is tested before any member is used again. If the
    // dialog is still visible after OnClose, the event is ignored and the window stays open.
    const QPointer<Dialog> alive(this);
    OnClose();
    if (alive && isVisible()) {
        event->ignore();
    } else {
        event->accept();
    }
}

// Keypad Enter carries KeypadModifier, so that bit is masked out; Enter with Ctrl, Shift or Alt
// goes on to QDialog. Plain Enter goes straight to OnOK, so QDialog never looks for a default
// button.
void Dialog::keyPressEvent(QKeyEvent* event) {
    // Reaches here only when the focused control did not take the key.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        OnOK();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace dialogkit
