// What assistive technology sees of CGuiCheckBox: a check box whose checked state is
// m_bChecked (the control keeps no other), named by its caption.
#include <QAccessible>
#include <QAccessibleWidget>

#include "controls/GuiCheckBox.h"

namespace controls {

namespace {

class GuiCheckBoxAccessible : public QAccessibleWidget {
  public:
    explicit GuiCheckBoxAccessible(CGuiCheckBox* box)
        : QAccessibleWidget(box, QAccessible::CheckBox) {}

    CGuiCheckBox* box() const { return static_cast<CGuiCheckBox*>(widget()); }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = box()->m_bChecked;
        return s;
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && box()->accessibleName().isEmpty()) {
            QString caption = box()->text();
            return caption.remove(u'&');
        }
        return QAccessibleWidget::text(t);
    }

    // The widget's own actions (focus) and a toggle that clicks the box as the keyboard does.
    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (box()->isEnabled()) {
            names.prepend(toggleAction());
        }
        return names;
    }
    void doAction(const QString& name) override {
        if (name == toggleAction() || name == pressAction()) {
            box()->Activate();
            return;
        }
        QAccessibleWidget::doAction(name);
    }
};

QAccessibleInterface* GuiCheckBoxFactory(const QString& className, QObject* object) {
    if (className == QLatin1String(CGuiCheckBox::staticMetaObject.className()) && object &&
        object->isWidgetType()) {
        return new GuiCheckBoxAccessible(static_cast<CGuiCheckBox*>(object));
    }
    return nullptr;
}

}  // namespace

void InstallGuiCheckBoxAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(GuiCheckBoxFactory);
        return true;
    }();
    (void)installed;
}

}  // namespace controls
