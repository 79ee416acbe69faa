/*
 * Parses version texts and orders them by semantic-version precedence. A text is split into three
 * numbers and a list of pre-release identifiers; the numbers decide first and the identifiers only
 * on a tie. A parsing failure travels as an empty optional and ends as "not lower".
 */
#include "semantic_version.h"

#include <QRegularExpression>

namespace vorlen::version_gate {

namespace {

// Digits beyond the qint64 range give none instead of a wrapped number.
std::optional<qint64> parseNumber(const QString& digits) {
  bool ok = false;
  const qint64 n = digits.toLongLong(&ok, 10);
  if (!ok) return std::nullopt;
  return n;
}

// Negative, zero or positive as a is lower, equal or higher than b.
int comparePreRelease(const std::vector<std::variant<qint64, QString>>& a,
                      const std::vector<std::variant<qint64, QString>>& b) {
  // A release ranks above its pre-releases: 1.0.0 is higher than 1.0.0-beta.
  if (a.empty() != b.empty()) return a.empty() ? 1 : -1;
  const size_t n = std::max(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    // All shared identifiers were equal, so the shorter list is lower: beta comes before beta.1.
    if (i >= a.size()) return -1;
    if (i >= b.size()) return 1;
    const auto* an = std::get_if<qint64>(&a[i]);
    const auto* bn = std::get_if<qint64>(&b[i]);
    if (an && bn) {
      // Compared as numbers, so beta.2 is lower than beta.10; as texts it would be the reverse.
      if (*an != *bn) return *an < *bn ? -1 : 1;
    } else if (an) {
      // A number is lower than a text: 1.0.0-1 comes before 1.0.0-alpha.
      return -1;
    } else if (bn) {
      return 1;
    } else {
      const int c = std::get<QString>(a[i]).compare(std::get<QString>(b[i]));
      if (c != 0) return c;
    }
  }
  return 0;
}

}  // namespace

std::optional<VersionValue> parseVersionOrNull(const QString& text) {
  QString core = text.trimmed();
  if (core.isEmpty()) return std::nullopt;
  const qsizetype plus = core.indexOf(QLatin1Char('+'));
  // 1.2.3+45 and 1.2.3 thus compare as equal.
  if (plus >= 0) core = core.left(plus).trimmed();
  static const QRegularExpression pattern(
      QStringLiteral("^([0-9]+)\\.([0-9]+)\\.([0-9]+)(?:-([A-Za-z0-9-]+(?:\\.[A-Za-z0-9-]+)*))?$"));
  const QRegularExpressionMatch match = pattern.match(core);
  if (!match.hasMatch()) return std::nullopt;
  VersionValue v;
  const auto major = parseNumber(match.captured(1));
  const auto minor = parseNumber(match.captured(2));
  const auto patch = parseNumber(match.captured(3));
  if (!major || !minor || !patch) return std::nullopt;
  v.major = *major;
  v.minor = *minor;
  v.patch = *patch;
  if (match.hasCaptured(4)) {
    for (const QString& id : match.captured(4).split(QLatin1Char('.'))) {
      if (const auto n = parseNumber(id)) {
        v.preRelease.emplace_back(*n);
      } else {
        v.preRelease.emplace_back(id);
      }
    }
  }
  return v;
}

bool isVersionLower(const QString& a, const QString& b) {
  const auto va = parseVersionOrNull(a);
  const auto vb = parseVersionOrNull(b);
  // False here does not mean that a is the higher or equal one.
  if (!va || !vb) return false;
  if (va->major != vb->major) return va->major < vb->major;
  if (va->minor != vb->minor) return va->minor < vb->minor;
  if (va->patch != vb->patch) return va->patch < vb->patch;
  return comparePreRelease(va->preRelease, vb->preRelease) < 0;
}

}  // namespace vorlen::version_gate
