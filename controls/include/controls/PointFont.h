// Fonts created from a size in tenths of a point and a face name, as the window's fonts are.
#pragma once

#include <QFont>
#include <QString>
#include <optional>

namespace controls {

// Whether `face` or one of its font substitutions (QFont::substitutes) is installed.
bool FaceAvailable(const QString& face);

// A font of `tenths` / 10 points in `face` whose cell (ascent + descent) is screen DPI × tenths
// / 720 pixels, rounded, as a positive font height asks of the platform the window was drawn
// for; every other attribute default. nullopt when the face is not available.
std::optional<QFont> CreatePointFont(int tenths, const QString& face);

// CreatePointFont with `face`, else with `fallbackFace` at the same size; nullopt when
// neither face is available.
std::optional<QFont> CreatePointFont(int tenths, const QString& face, const QString& fallbackFace);

// A dialog template's font: `points` is the character (em) height, DPI × points / 72 pixels,
// as a template's font size is taken. Falls back as CreatePointFont does.
std::optional<QFont> CreateTemplateFont(int points, const QString& face,
                                        const QString& fallbackFace);

}  // namespace controls
