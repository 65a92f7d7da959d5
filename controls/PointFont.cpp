#include "controls/PointFont.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>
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

std::optional<QFont> CreatePointFont(int tenths, const QString& face) {
    if (!FaceAvailable(face)) {
        return std::nullopt;
    }
    double dpi = 96.0;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        dpi = screen->logicalDotsPerInchY();
    }
    QFont font(face);
    font.setPixelSize(static_cast<int>(std::lround(dpi * tenths / 720.0)));
    return font;
}

std::optional<QFont> CreatePointFont(int tenths, const QString& face, const QString& fallbackFace) {
    if (auto font = CreatePointFont(tenths, face)) {
        return font;
    }
    return CreatePointFont(tenths, fallbackFace);
}

}  // namespace controls
