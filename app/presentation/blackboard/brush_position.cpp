/*
 * Writes a position as two decimals with a comma between them and reads it back, keeping the text
 * in Preferences. Text that does not parse loads the same as a missing entry, and clamping happens
 * only on reading.
 */
#include "presentation/blackboard/brush_position.h"

#include <QStringList>
#include <algorithm>
#include <charconv>
#include <cmath>

#include "frame/prefs/preferences.h"

namespace vorlen::blackboard {

QString shortestRealText(double value) {
  if (std::isnan(value)) return QStringLiteral("NaN");
  if (std::isinf(value)) return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
  // Also catches -0.0, which loses its sign.
  if (value == 0) return QStringLiteral("0.0");
  // The shortest digits and their decimal exponent, then written plainly unless very small or large.
  char buffer[64];
  // Without a precision, to_chars gives the fewest digits that read back exactly: 1500 comes as
  // 1.5e+03, split below into digits 15 and exponent 3.
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, std::abs(value), std::chars_format::scientific);
  const std::string scientific(buffer, result.ptr);
  const auto e = scientific.find('e');
  std::string digits = scientific.substr(0, e);
  digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
  const int exponent = std::stoi(scientific.substr(e + 1));
  std::string text;
  if (exponent < -6 || exponent >= 21) {
    text = digits.substr(0, 1);
    if (digits.size() > 1) text += "." + digits.substr(1);
    text += "e" + std::string(exponent > 0 ? "+" : "") + std::to_string(exponent);
  } else if (exponent < 0) {
    // 0.05 has digits 5 and exponent -2, so one zero follows the point.
    text = "0." + std::string(-exponent - 1, '0') + digits;
  } else {
    // When the digits end before the point, zeros fill up: 15 with exponent 3 gives 1500.0.
    // Otherwise the point goes between them: 125 with exponent 1 gives 12.5.
    if (int(digits.size()) <= exponent + 1) {
      text = digits + std::string(exponent + 1 - digits.size(), '0') + ".0";
    } else {
      text = digits.substr(0, exponent + 1) + "." + digits.substr(exponent + 1);
    }
  }
  if (value < 0) text = "-" + text;
  return QString::fromStdString(text);
}

QString formatBrushPosition(QPointF position) {
  return shortestRealText(position.x()) + QLatin1Char(',') + shortestRealText(position.y());
}

std::optional<QPointF> parseBrushPosition(const QString& text) {
  if (text.isEmpty()) return std::nullopt;
  const QStringList parts = text.split(QLatin1Char(','));
  if (parts.size() != 2) return std::nullopt;
  double values[2];
  for (int i = 0; i < 2; ++i) {
    bool ok = false;
    values[i] = parts[i].trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(values[i])) return std::nullopt;
    values[i] = std::clamp(values[i], 0.0, 1.0);
  }
  return QPointF(values[0], values[1]);
}

std::optional<QPointF> loadBrushPosition(const Preferences& preferences) {
  const auto text = preferences.getString(kBrushPositionKey);
  return text ? parseBrushPosition(*text) : std::nullopt;
}

void saveBrushPosition(Preferences& preferences, QPointF position) {
  preferences.setValue(kBrushPositionKey, formatBrushPosition(position));
}

}  // namespace vorlen::blackboard
