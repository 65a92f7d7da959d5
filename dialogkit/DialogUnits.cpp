/*
 * Converts dialog template units to pixels, scaled by the average letter width and the height of
 * the dialog's font.
 */
#include "dialogkit/DialogUnits.h"

#include <QFontMetrics>

namespace dialogkit {

namespace {
// a · b / c rounded half away from zero, as the platform's MulDiv.
int MulDiv(int a, int b, int c) {
    const long long p = static_cast<long long>(a) * b;
    const long long half = c / 2;
    return static_cast<int>(p >= 0 ? (p + half) / c : (p - half) / c);
}
}  // namespace

DialogBaseUnits BaseUnitsOf(const QFont& font) {
    const QFontMetrics fm(font);
    const int width = fm.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Average letter width, rounded: letters totalling 312 pixels give (12 + 1) / 2 = 6.
    return DialogBaseUnits{(width / 26 + 1) / 2, fm.height()};
}

int DluToPixelsX(int x, DialogBaseUnits base) {
    return MulDiv(x, base.x, 4);
}
int DluToPixelsY(int y, DialogBaseUnits base) {
    return MulDiv(y, base.y, 8);
}

QRect DluRectToPixels(const QRect& dlu, DialogBaseUnits base) {
    const int left = DluToPixelsX(dlu.x(), base);
    const int top = DluToPixelsY(dlu.y(), base);
    // Edges are converted, not sizes, so touching controls still touch: at base 6, x 1 and width 1
    // give 2 to 3, one pixel.
    const int right = DluToPixelsX(dlu.x() + dlu.width(), base);
    const int bottom = DluToPixelsY(dlu.y() + dlu.height(), base);
    return QRect(left, top, right - left, bottom - top);
}

}  // namespace dialogkit
