#pragma once
// Colours that must stand out from what they are drawn on: texts at least 4.5:1, the outlines of fields
// and chips at least 3:1 (WCAG's ratios), worked out from the palette so that every palette holds them.
#include <QColor>

#include "frame/theme/palettes.h"

namespace vorlen::theme {

inline constexpr double kTextContrast = 4.5;
inline constexpr double kOutlineContrast = 3.0;

// The contrast ratio of two colours, 1 to 21.
double contrastRatio(const QColor& a, const QColor& b);

// `ink` as it is when it stands `minimum`:1 from `ground`; else moved step by step away from the
// ground's lightness until it does.
QColor readableOn(const QColor& ink, const QColor& ground, double minimum = kTextContrast);

// A text in `ink` (a colour that also fills, as the primary or the destructive red), lightened or
// deepened where it would not read: on the page, on the muted fill and on the light tints a little
// deeper than it.
QColor readableText(const ThemeColors& colors, const QColor& ink);

// The outline of a field or a chip at rest: the border colour, deepened until it stands 3:1 from the
// background and the card.
QColor fieldOutline(const ThemeColors& colors);

}  // namespace vorlen::theme
