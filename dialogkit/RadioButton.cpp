#include "dialogkit/RadioButton.h"

#include <QAccessible>
#include <QAccessibleWidget>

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
            button()->click();
            return;
        }
        QAccessibleWidget::doAction(name);
    }
};

QAccessibleInterface* RadioButtonFactory(const QString& className, QObject* object) {
    if (className == QLatin1String(RadioButton::staticMetaObject.className()) && object &&
        object->isWidgetType()) {
        return new RadioButtonAccessible(static_cast<RadioButton*>(object));
    }
    return nullptr;
}

}  // namespace

RadioButton::RadioButton(QWidget* parent) : QRadioButton(parent) {
    static const bool installed = [] {
        QAccessible::installFactory(RadioButtonFactory);
        return true;
    }();
    (void)installed;
    // A checked state that changes is announced.
    connect(this, &QAbstractButton::toggled, this, [this] {
        QAccessible::State changed;
        changed.checked = true;
        QAccessibleStateChangeEvent event(this, changed);
        QAccessible::updateAccessibility(&event);
    });
}

}  // namespace dialogkit
