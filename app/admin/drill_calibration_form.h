#pragma once
// The drill calibration form's rules: numbers shown as their shortest text ("0.35", "14.0"), the draft
// read from the fields (a field that does not read keeps the stored value), and when the draft differs
// from what is stored.
#include <QString>
#include <optional>

#include "records.h"

namespace vorlen::admin {

struct DrillCalibrationFields {
  QString mode;
  QString leakThreshold;
  QString recoverThreshold;
  QString minVerifiedSamples;
  QString halfLifeDays;
  QString verifyWindowDays;
};

// A decimal number ("0.35", "-2", "1e-3"); none for anything else, "nan" and "inf" included.
std::optional<double> readDecimal(const QString& text);
// A whole number; none for anything else.
std::optional<qint64> readWhole(const QString& text);

// The shortest decimal text that reads back as the same number, with ".0" for whole numbers.
QString shortestDecimal(double value);

DrillCalibrationFields fieldsOf(const AdminDrillCalibrationConfigView& config);

// The configuration the fields give over the loaded one: its updatedAt and seeded kept.
AdminDrillCalibrationConfigView draftOf(const DrillCalibrationFields& fields,
                                        const AdminDrillCalibrationConfigView& loaded);

// The mode or a parameter differs (numbers by value; a NaN always differs).
bool isDirty(const AdminDrillCalibrationConfigView& loaded, const AdminDrillCalibrationConfigView& draft);

// A figure with two decimals, "—" when absent.
QString twoDecimals(const std::optional<double>& value);

}  // namespace vorlen::admin
