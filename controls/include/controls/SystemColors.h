// Colours derived from the platform's system colours, which are the palette's roles here:
// button face = QPalette::Button, 3-D highlight = Light, button shadow = Dark,
// selection highlight = Highlight.
#pragma once

#include <QColor>

namespace controls {

// Pale version of the selection highlight for frames and corner pixels:
// RGB(0, 120, 215) gives RGB(174, 204, 227).
QColor HighlightTint(const QColor& highlight);

// Button face lightened a quarter of the way towards white (each channel 3c/4 + 61):
// RGB(212, 208, 200) gives RGB(220, 217, 211).
QColor FaceTint(const QColor& face);

// The edit box's inner frame: 10 added to each channel, kept to its low eight bits
// (RGB(51, 153, 255) gives RGB(61, 163, 9)).
QColor EditFrameTint(const QColor& highlight);

}  // namespace controls
