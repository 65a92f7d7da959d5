// Dialog units, converted to pixels as the platform's dialog manager converts them.
#pragma once

#include <QFont>
#include <QRect>

namespace dialogkit {

struct DialogBaseUnits {
    int x = 0;  // average character width of the dialog font, in pixels
    int y = 0;  // character height of the dialog font, in pixels
};

// Base units of `font`: x is the average width of the 52 Latin letters, rounded
// ((width / 26 + 1) / 2), y the font's line height.
DialogBaseUnits BaseUnitsOf(const QFont& font);

// x · baseX / 4 and y · baseY / 8, each rounded to the nearest pixel.
int DluToPixelsX(int x, DialogBaseUnits base);
int DluToPixelsY(int y, DialogBaseUnits base);

// A rectangle given as x, y, width, height in dialog units; its four edges are converted
// one by one, so neighbouring controls stay flush.
QRect DluRectToPixels(const QRect& dlu, DialogBaseUnits base);

}  // namespace dialogkit
