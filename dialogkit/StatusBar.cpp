#include "dialogkit/StatusBar.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QLabel>

namespace dialogkit {

namespace {
constexpr int kGap = 2;  // between panes, as the platform's bar leaves it

// A screen reader announces the bar as a status bar; its panes are its children, each read
// as the text it shows.
QAccessibleInterface* StatusBarFactory(const QString& className, QObject* object) {
    if (className == QLatin1String(StatusBar::staticMetaObject.className()) && object &&
        object->isWidgetType()) {
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::StatusBar);
    }
    return nullptr;
}
}  // namespace

StatusBar::StatusBar(QWidget* parent) : QWidget(parent) {
    static const bool accessible = [] {
        QAccessible::installFactory(StatusBarFactory);
        return true;
    }();
    (void)accessible;
    setAutoFillBackground(true);
    setFixedHeight(QFontMetrics(font()).height() + 8);
}

void StatusBar::SetIndicators(const QStringList& initialTexts) {
    for (QLabel* pane : m_panes) {
        delete pane;
    }
    m_panes.clear();
    for (const QString& text : initialTexts) {
        auto* pane = new QLabel(text, this);
        pane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        pane->setTextFormat(Qt::PlainText);
        pane->setIndent(2);
        // Opaque: a pane's new text repaints the pane, not the bar beneath it as well.
        pane->setAutoFillBackground(true);
        pane->show();
        m_panes.push_back(pane);
    }
    LayOutPanes();
}

void StatusBar::SetPaneWidth(int pane, int width) {
    if (pane < 0 || pane >= PaneCount()) {
        return;
    }
    m_panes[pane]->setFixedWidth(width);
    LayOutPanes();
}

int StatusBar::WidthToFit(const QString& text) const {
    constexpr int kFrame = 2;   // sunken panel, each side
    constexpr int kIndent = 2;  // QLabel::setIndent of every pane
    return QFontMetrics(font()).horizontalAdvance(text) + 2 * kFrame + 2 * kIndent + 2;
}

int StatusBar::PaneWidth(int pane) const {
    return pane >= 0 && pane < PaneCount() ? m_panes[pane]->width() : 0;
}

void StatusBar::SetPaneText(int pane, const QString& text, bool repaintNow) {
    if (pane < 0 || pane >= PaneCount()) {
        return;
    }
    m_panes[pane]->setText(text);  // schedules the pane's paint
    if (repaintNow)
        m_panes[pane]->repaint();
}

QString StatusBar::PaneText(int pane) const {
    return pane >= 0 && pane < PaneCount() ? m_panes[pane]->text() : QString();
}

void StatusBar::RepositionAtBottom() {
    if (QWidget* p = parentWidget()) {
        setGeometry(0, p->height() - height(), p->width(), height());
    }
}

void StatusBar::LayOutPanes() {
    int x = 0;
    for (QLabel* pane : m_panes) {
        // Fixed in both directions, a pane whose text changes asks its parent for no new
        // layout (a posted event, 25 a second for the byte counters).
        pane->setFixedHeight(height() - 2);
        pane->setGeometry(x, 2, pane->width(), height() - 2);
        x += pane->width() + kGap;
    }
}

}  // namespace dialogkit
