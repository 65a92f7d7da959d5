// How widget tests see pixels: one fixed palette, so a painted pixel is the same on every
// machine, and the widget as it paints now.
#pragma once

#include <QImage>
#include <QPalette>

class QWidget;

namespace vantori::test {

// Button and Window 240, Light 255, Dark 160, Highlight (0, 120, 215), ButtonText black, in
// every colour group.
QPalette TestPalette();
// Makes TestPalette the application's palette (a QApplication must exist).
void UseTestPalette();

QImage Grab(QWidget& widget);

}  // namespace vantori::test
