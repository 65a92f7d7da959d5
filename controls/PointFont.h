// Fonts created from a size in tenths of a point and a face name, as the window's fonts are.
#pragma once

#include <QFont>
#include <QString>
#include <optional>

namespace controls {

// Whether `face` or one of its font substitutions (QFont::substitutes) is installed.
bool FaceAvailable(const QString& face);

// A font of `tenths` / 10 points in `face`, with a pixel height of screen DPI × tenths / 720
// (rounded) and every other attribute default; nullopt when the face is not available.
std::optional<QFont> CreatePointFont(int tenths, const QString& face);

// CreatePointFont with `face`, else with `fallbackFace` at the same size; nullopt when
// neither face is available.
std::optional<QFont> CreatePointFont(int tenths, const QString& face, const QString& fallbackFace);

}  // namespace controls
