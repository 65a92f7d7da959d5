/*
 * Turns point sizes into pixel-sized fonts at the primary screen's DPI, after checking that the
 * face or a substitute is installed. CreatePointFont fits the whole cell (ascent plus descent) to
 * the size, while CreateTemplateFont applies it to the em, so the same points can give different
 * glyph sizes.
 */
#include "controls/PointFont.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>

namespace controls {

bool FaceAvailable(const QString& face) {
    if (QFontDatabase::hasFamily(face)) {
        return true;
    }
    for (const QString& sub : QFont::substitutes(face)) {
        if (QFontDatabase::hasFamily(sub)) {
            return true;
        }
    }
    return false;
}

namespace {

double ScreenDpi() {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        return screen->logicalDotsPerInchY();
    }
    return 96.0;
}

}  // namespace

std::optional<QFont> CreatePointFont(int tenths, const QString& face) {
    if (!FaceAvailable(face)) {
        return std::nullopt;
    }
    const double cell = ScreenDpi() * tenths / 720.0;
    // Faces differ in how far ascent and descent reach beyond the em (WenQuanYi Zen Hei's
    // cell is 1.26 em): measure it, so the text fits where the layout expects it.
    QFont font(face);
    // Measuring at 100 pixels keeps rounding in the metrics small relative to the ratio.
    constexpr int kReference = 100;
    font.setPixelSize(kReference);
    const double cellPerEm = QFontMetricsF(font).height() / kReference;
    // 90 tenths at 96 DPI ask for a 12-pixel cell; a face with a 1.26 em cell gets 12 / 1.26 =
    // 9.5, rounded to 10. The inner bound keeps the em from exceeding the cell, the outer one
    // keeps the pixel size positive.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(cell / std::max(cellPerEm, 1.0)))));
    return font;
}

std::optional<QFont> CreateTemplateFont(int points, const QString& face,
                                        const QString& fallbackFace) {
    const QString chosen = FaceAvailable(face) ? face : fallbackFace;
    if (!FaceAvailable(chosen)) {
        return std::nullopt;
    }
    QFont font(chosen);
    font.setPixelSize(static_cast<int>(std::lround(ScreenDpi() * points / 72.0)));
    return font;
}

std::optional<QFont> CreatePointFont(int tenths, const QString& face, const QString& fallbackFace) {
    if (auto font = CreatePointFont(tenths, face)) {
        return font;
    }
    return CreatePointFont(tenths, fallbackFace);
}

}  // namespace controls
