// What assistive technology sees of the receive view: read-only multi-line text, offered
// whole through the accessible text interface, and told of new text once per painted frame.
#include <QAccessible>
#include <QAccessibleWidget>
#include <algorithm>

#include "receiveview/ReceiveView.h"

namespace receiveview {

namespace {

// One accessible object wraps one view and caches nothing: each query is answered from the view's
// current text and selection. Offsets therefore shift whenever the view drops old text, and an
// offset kept by a client may later name a different character.
class ReceiveViewAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
  public:
    explicit ReceiveViewAccessible(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::EditableText) {}

    CReceiveView* view() const { return static_cast<CReceiveView*>(widget()); }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        s.multiLine = true;
        s.focusable = true;
        s.selectableText = true;
        return s;
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) {
            return view()->text();
        }
        return QAccessibleWidget::text(t);
    }

    // With two base classes, the text interface lives at its own address inside the object. The
    // caller casts the returned void pointer straight to that interface, so the static_cast has to
    // adjust it first; returning plain this would give the wrong address.
    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface) {
            return static_cast<QAccessibleTextInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(t);
    }

    // ---- QAccessibleTextInterface: offsets count from the first unit kept ----
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
        // At most one selection exists, so any other index, or an empty selection, reports 0 to 0.
        if (selectionIndex == 0 && selectionCount() == 1) {
            *startOffset = static_cast<int>(view()->selectionStart());
            *endOffset = static_cast<int>(view()->selectionEnd());
        }
    }
    int selectionCount() const override {
        return view()->selectionStart() != view()->selectionEnd() ? 1 : 0;
    }
    void addSelection(int startOffset, int endOffset) override {
        view()->setSelection(startOffset, endOffset);
    }
    void removeSelection(int selectionIndex) override {
        if (selectionIndex == 0) {
            // Collapsing both ends onto one offset is how the view represents no selection; the
            // cursor stays where the selected text ended.
            view()->setSelection(view()->selectionEnd(), view()->selectionEnd());
        }
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override {
        if (selectionIndex == 0) {
            view()->setSelection(startOffset, endOffset);
        }
    }
    // This is the later end of the selection, even if the user dragged backwards and the view's
    // own cursor sits at the earlier end.
    int cursorPosition() const override { return static_cast<int>(view()->selectionEnd()); }
    void setCursorPosition(int position) override { view()->setSelection(position, position); }
    QString text(int startOffset, int endOffset) const override {
        return view()->textRange(startOffset, endOffset);
    }
    int characterCount() const override { return static_cast<int>(view()->length()); }
    QRect characterRect(int) const override { return QRect(); }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    // The whole text is reported as one run without attributes, so a client stepping from run to
    // run finishes in one step.
    QString attributes(int, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = characterCount();
        return QString();
    }
};

QAccessibleInterface* receiveViewFactory(const QString& className, QObject* object) {
    if (className == QLatin1String(CReceiveView::staticMetaObject.className()) && object &&
        object->isWidgetType()) {
        return new ReceiveViewAccessible(static_cast<QWidget*>(object));
    }
    return nullptr;
}

// The event carries the newest text only; a tool reads older text through the interface.
constexpr qint64 kMaxAnnounced = 4096;

CReceiveView::AccessibilitySink g_sink = nullptr;

}  // namespace

void installReceiveViewAccessibility() {
    // The static's initialiser runs once per process, so repeated calls install a single factory.
    static const bool installed = [] {
        QAccessible::installFactory(receiveViewFactory);
        return true;
    }();
    (void)installed;
}

QString CReceiveView::textRange(qsizetype from, qsizetype to) const {
    const qint64 begin = m_buffer.beginPos();
    // Negative offsets count as 0 here and mid() clamps the far end. With beginPos() at 1000,
    // textRange(-5, 20) reads positions 1000 to 1020.
    return m_buffer.mid(begin + std::max<qsizetype>(from, 0), begin + std::max<qsizetype>(to, 0));
}

void CReceiveView::setAccessibilitySink(AccessibilitySink sink) {
    g_sink = sink;
}

void CReceiveView::noteAppendForAccessibility() {
    // Without a screen reader or test driver listening this is the receive path's only cost.
    if (m_unannounced < 0 && (g_sink || QAccessible::isActive())) {
        // This must run before the chunk is stored, since endPos() is then where the new text will
        // begin. Later appends leave the mark alone, so one event covers them all.
        m_unannounced = m_buffer.endPos();
    }
}

void CReceiveView::announceText() {
    if (m_unannounced < 0) {
        return;
    }
    // Trimming may have dropped part of the unannounced text. After a clear the buffer begins at
    // its own end, so nothing is left to announce and the check below returns.
    const qint64 from = std::max(m_unannounced, m_buffer.beginPos());
    m_unannounced = -1;
    const qint64 to = m_buffer.endPos();
    if (from >= to) {
        return;
    }
    // Only the tail of a burst is sent. With from 10000, to 20000 and beginPos() 8000, start is
    // 15904 and the event's offset is 7904.
    const qint64 start = std::max(from, to - kMaxAnnounced);
    QAccessibleTextInsertEvent event(this, static_cast<int>(start - m_buffer.beginPos()),
                                     m_buffer.mid(start, to));
    if (g_sink) {
        g_sink(&event);
    } else {
        QAccessible::updateAccessibility(&event);
    }
}

}  // namespace receiveview
