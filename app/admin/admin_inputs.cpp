/*
 * Checks typed ids by pattern before converting them, and reports unusable text as an empty
 * optional instead of an error. The list parser runs each piece through the single-id parser, so
 * both keep the same rules.
 */
#include "admin/admin_inputs.h"

#include <QRegularExpression>
#include <QSet>

namespace vorlen::admin {

std::optional<QString> standardUuidText(const QString& text) {
  static const QRegularExpression kUuid(
      QStringLiteral("^[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}$"));
  if (!kUuid.match(text).hasMatch()) return std::nullopt;
  return text.toLower();
}

// "+7" gives 7; "0", "-3" and "1.5" give none, as does a number too large for 64 bits, which
// toLongLong reports through `ok`.
std::optional<qint64> parseSpectrumId(const QString& text) {
  static const QRegularExpression kDecimal(QStringLiteral("^[+-]?[0-9]+$"));
  const QString trimmed = text.trimmed();
  if (!kDecimal.match(trimmed).hasMatch()) return std::nullopt;
  bool ok = false;
  const qint64 value = trimmed.toLongLong(&ok, 10);
  if (!ok || value < 1) return std::nullopt;
  return value;
}

// Invalid pieces are skipped silently: "3, x;5 3" gives 3 and 5.
std::vector<qint64> parseSpectrumIdList(const QString& text) {
  static const QRegularExpression kSeparators(QStringLiteral("[\\s,;]+"));
  std::vector<qint64> ids;
  QSet<qint64> seen;
  for (const QString& piece : text.split(kSeparators, Qt::SkipEmptyParts)) {
    const auto id = parseSpectrumId(piece);
    if (!id || seen.contains(*id)) continue;
    seen.insert(*id);
    ids.push_back(*id);
  }
  return ids;
}

}  // namespace vorlen::admin
