#pragma once
// The stored place of the tool panel: two fractions "x,y" under one preference key.
#include <QPointF>
#include <QString>
#include <optional>

namespace vorlen {
class Preferences;
}

namespace vorlen::blackboard {

inline const QString kBrushPositionKey = QStringLiteral("presentation_brush_position_v2");

// The shortest decimal that reads back to the same value, always with a point or an exponent
// ("0.0", "1.0", "0.25", "1e-7").
QString shortestRealText(double value);
QString formatBrushPosition(QPointF position);
// Exactly two finite numbers, each clamped to 0..1; anything else is none.
std::optional<QPointF> parseBrushPosition(const QString& text);

std::optional<QPointF> loadBrushPosition(const Preferences& preferences);
void saveBrushPosition(Preferences& preferences, QPointF position);

}  // namespace vorlen::blackboard
