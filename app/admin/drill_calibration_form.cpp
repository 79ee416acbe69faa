/*
 * Converts between the stored drill calibration configuration and the texts of its form, and
 * compares two configurations. fieldsOf turns a configuration into text, draftOf reads the texts
 * back over the loaded configuration, and isDirty compares the loaded configuration with that
 * draft. shortestDecimal and readDecimal round-trip a finite number exactly, so an untouched field
 * does not make the draft differ.
 */
#include "admin/drill_calibration_form.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace vorlen::admin {

std::optional<double> readDecimal(const QString& text) {
  // Digits with an optional point and exponent: toDouble alone also takes "nan" and "inf", which no
  // configuration can hold.
  static const QRegularExpression kDecimal(
      QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
  const QString trimmed = text.trimmed();
  // The pattern takes "5." and ".5" but not "." or "1,5".
  if (!kDecimal.match(trimmed).hasMatch()) return std::nullopt;
  bool ok = false;
  const double value = trimmed.toDouble(&ok);
  // The pattern limits the form, not the size: "1e999" matches it but overflows a double, so it
  // gives none.
  if (!ok || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<qint64> readWhole(const QString& text) {
  // No point or exponent is taken, so "14.0" gives none here although readDecimal reads it.
  static const QRegularExpression kWhole(QStringLiteral("^[+-]?[0-9]+$"));
  const QString trimmed = text.trimmed();
  if (!kWhole.match(trimmed).hasMatch()) return std::nullopt;
  bool ok = false;
  const qint64 value = trimmed.toLongLong(&ok);
  // Digits beyond the qint64 range, such as "9223372036854775808", match the pattern but fail
  // here.
  if (!ok) return std::nullopt;
  return value;
}

namespace {

bool differs(double a, double b) {
  return !(a == b);
}

}  // namespace

QString shortestDecimal(double value) {
  QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
  // 14 prints as "14" and becomes "14.0"; 1e20 prints as "1e+20" and stays so, since a suffix
  // after the exponent would no longer read back.
  if (std::isfinite(value) && !text.contains(u'.') && !text.contains(u'e')) text += QStringLiteral(".0");
  return text;
}

DrillCalibrationFields fieldsOf(const AdminDrillCalibrationConfigView& config) {
  return DrillCalibrationFields{.mode = config.mode,
                                .leakThreshold = shortestDecimal(config.leakThreshold),
                                .recoverThreshold = shortestDecimal(config.recoverThreshold),
                                .minVerifiedSamples = QString::number(config.minVerifiedSamples),
                                .halfLifeDays = shortestDecimal(config.halfLifeDays),
                                .verifyWindowDays = QString::number(config.verifyWindowDays)};
}

AdminDrillCalibrationConfigView draftOf(const DrillCalibrationFields& fields,
                                        const AdminDrillCalibrationConfigView& loaded) {
  AdminDrillCalibrationConfigView draft = loaded;
  draft.mode = fields.mode;
  // With 0.35 stored, "0.4" gives 0.4 while "0.4x" or an empty text gives 0.35 again, so an
  // unreadable field counts as unchanged.
  draft.leakThreshold = readDecimal(fields.leakThreshold).value_or(loaded.leakThreshold);
  draft.recoverThreshold = readDecimal(fields.recoverThreshold).value_or(loaded.recoverThreshold);
  draft.minVerifiedSamples = readWhole(fields.minVerifiedSamples).value_or(loaded.minVerifiedSamples);
  draft.halfLifeDays = readDecimal(fields.halfLifeDays).value_or(loaded.halfLifeDays);
  draft.verifyWindowDays = readWhole(fields.verifyWindowDays).value_or(loaded.verifyWindowDays);
  return draft;
}

// updatedAt and seeded are left out of the comparison, as no field edits them.
bool isDirty(const AdminDrillCalibrationConfigView& loaded, const AdminDrillCalibrationConfigView& draft) {
  return loaded.mode != draft.mode || differs(loaded.leakThreshold, draft.leakThreshold) ||
         differs(loaded.recoverThreshold, draft.recoverThreshold) ||
         loaded.minVerifiedSamples != draft.minVerifiedSamples ||
         differs(loaded.halfLifeDays, draft.halfLifeDays) ||
         loaded.verifyWindowDays != draft.verifyWindowDays;
}

QString twoDecimals(const std::optional<double>& value) {
  if (!value) return QStringLiteral("—");
  return QString::number(*value, 'f', 2);
}

}  // namespace vorlen::admin
