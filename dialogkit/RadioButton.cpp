/*
 * Provides a radio button with a fixed, narrow caption gap and its own accessible interface. The
 * constructor applies one shared style and registers the accessibility factory once; Qt then gets
 * the interface from that factory, and the interface reads its state from the button at each
 * query. A toggle sends a state change event, so that screen readers learn of it.
 */
#include "dialogkit/RadioButton.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QPointer>
#include <QProxyStyle>

namespace dialogkit {

namespace {

class RadioButtonAccessible : public QAccessibleWidget {
  public:
    explicit RadioButtonAccessible(RadioButton* button)
        : QAccessibleWidget(button, QAccessible::RadioButton) {}

    RadioButton* button() const { return static_cast<RadioButton*>(widget()); }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = button()->isChecked();
        return s;
    }

    QString text(QAccessible::Text t) const override {
        // An explicit accessible name wins. Otherwise the caption is read without its mnemonic
        // marks: "&Fast" becomes "Fast".
        if (t == QAccessible::Name && button()->accessibleName().isEmpty()) {
            QString caption = button()->text();
            return caption.remove(u'&');
        }
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (button()->isEnabled()) {
            names.prepend(pressAction());
        }
        return names;
    }
    void doAction(const QString& name) override {
        if (name == pressAction()) {
            // click() rather than setChecked(), so that clicked is emitted and handlers run as for
            // the mouse.
            button()->click();
            return;
        }
        QAccessibleWidget::doAction(name);
    }
};

// Null for other classes lets Qt go on to its other factories.
QAccessibleInterface* RadioButtonFactory(const QString& className, QObject* object) {
    if (className == QLatin1String(RadioButton::staticMetaObject.className()) && object &&
        object->isWidgetType()) {
        return new RadioButtonAccessible(static_cast<RadioButton*>(object));
    }
    return nullptr;
}

// The gap between the circle and the caption that the platform the templates were drawn for
// leaves; wider gaps (Fusion's 6 px) cut the ends of captions that fill their rectangles.
class RadioStyle : public QProxyStyle {
  public:
    static constexpr int kLabelSpacing = 3;
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        if (metric == PM_RadioButtonLabelSpacing) {
            return kLabelSpacing;
        }
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

QStyle* SharedRadioStyle() {
    // Follows the application's style; goes with the application.
    static QPointer<RadioStyle> style;
    // setStyle does not take ownership, so the application owns the style. The QPointer clears
    // when the style goes, and a later application gets a new one.
    if (!style) {
        style = new RadioStyle;
        style->setParent(qApp);
    }
    return style;
}

}  // namespace

RadioButton::RadioButton(QWidget* parent) : QRadioButton(parent) {
    setStyle(SharedRadioStyle());
    // A static initializer runs once, however many buttons are made.
    static const bool installed = [] {
        QAccessible::installFactory(RadioButtonFactory);
        return true;
    }();
    (void)installed;
    // A checked state that changes is announced.
    connect(this, &QAbstractButton::toggled, this, [this] {
        // Marks which state changed, not its new value; a reader gets that from state().
        QAccessible::State changed;
        changed.checked = true;
        QAccessibleStateChangeEvent event(this, changed);
        QAccessible::updateAccessibility(&event);
    });
}

}  // namespace dialogkit
