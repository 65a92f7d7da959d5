#include "controls/SystemColors.h"

#include <algorithm>

namespace controls {

QColor HighlightTint(const QColor& highlight) {
    const int r = highlight.red() / 4;
    const int g = highlight.green() / 4;
    const int b = highlight.blue() / 4;
    const int d = 255 - std::max({r, g, b});
    // The reduction is computed in double precision and truncated, as the original
    // arithmetic does; rounding here would shift the tint by one in some schemes.
    const int k = d - static_cast<int>(d * 0.14);
    return QColor(r + k, g + k, b + k);
}

QColor FaceTint(const QColor& face) {
    auto tint = [](int c) { return 3 * c / 4 + 61; };
    return QColor(tint(face.red()), tint(face.green()), tint(face.blue()));
}

QColor EditFrameTint(const QColor& highlight) {
    auto add = [](int c) { return (c + 10) & 0xFF; };
    return QColor(add(highlight.red()), add(highlight.green()), add(highlight.blue()));
}

}  // namespace controls
