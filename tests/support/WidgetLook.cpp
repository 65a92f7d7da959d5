/*
 * Lays fixed colours over the application's palette and turns a widget into an image whose pixels
 * a test can read.
 */
#include "support/WidgetLook.h"

#include <QApplication>
#include <QWidget>

namespace vantori::test {

QPalette TestPalette() {
    // Starts from the application's palette, so a role not set below keeps the colour it has
    // there.
    QPalette pal = QApplication::palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(group, QPalette::Button, QColor(240, 240, 240));
        pal.setColor(group, QPalette::Window, QColor(240, 240, 240));
        pal.setColor(group, QPalette::Light, QColor(255, 255, 255));
        pal.setColor(group, QPalette::Dark, QColor(160, 160, 160));
        pal.setColor(group, QPalette::Highlight, QColor(0, 120, 215));
        pal.setColor(group, QPalette::ButtonText, QColor(0, 0, 0));
    }
    return pal;
}

void UseTestPalette() {
    QApplication::setPalette(TestPalette());
}

QImage Grab(QWidget& widget) {
    return widget.grab().toImage();
}

}  // namespace vantori::test
