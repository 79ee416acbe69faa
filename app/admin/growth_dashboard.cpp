/*
 * Converts between typed or displayed calendar days and UTC instants, and keeps one trimmed code
 * in the preferences. The date functions hold no state; the two pin functions share one key.
 */
#include "admin/growth_dashboard.h"

#include <QDateTime>

#include "frame/prefs/preferences.h"
#include "runtime/errors.h"

namespace vorlen::admin {

namespace {

Timestamp utcMidnight(const QDate& day) {
  return Timestamp::fromMilliseconds(QDateTime(day, QTime(0, 0), Qt::UTC).toMSecsSinceEpoch());
}

QString utcDayText(const Timestamp& t) {
  return QDateTime::fromMSecsSinceEpoch(t.millisecondsSinceEpoch(), Qt::UTC)
      .toString(QStringLiteral("yyyy-MM-dd"));
}

}  // namespace

// A plain day is taken as written, with no zone involved. Otherwise 2024-03-05T23:30-02:00 is
// 01:30 on the 6th in UTC and gives midnight UTC of the 6th.
std::optional<Timestamp> parseCustomWindowDay(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return std::nullopt;
  if (const QDate day = QDate::fromString(trimmed, QStringLiteral("yyyy-MM-dd")); day.isValid())
    return utcMidnight(day);
  try {
    const Timestamp parsed = Timestamp::parseIso(trimmed);
    // With a zone the instant is read in UTC; without one the day is the one written, read in local time.
    const QDateTime when = parsed.isUtc() ? parsed.toQDateTime().toUTC() : parsed.toQDateTime().toLocalTime();
    return utcMidnight(when.date());
  } catch (const ProtocolError&) {
    return std::nullopt;
  }
}

// The end is exclusive, so a day is taken off it. From 2024-01-01 16:00 UTC to 2024-01-08 16:00
// UTC reads "2024-01-02 ~ 2024-01-08", seven days.
QString formatGrowthWindow(const Timestamp& startUtc, const Timestamp& endUtcExclusive) {
  const Duration eightHours = Duration::fromSeconds(8 * 3600);
  const Duration oneDay = Duration::fromSeconds(24 * 3600);
  const Timestamp first = startUtc + eightHours;
  const Timestamp last = Timestamp::fromMicroseconds((endUtcExclusive + eightHours).microsecondsSinceEpoch() -
                                                     oneDay.microseconds());
  return utcDayText(first) + QStringLiteral(" ~ ") + utcDayText(last);
}

std::optional<QString> readGrowthPin(const Preferences& preferences) {
  const auto stored = preferences.getString(QString::fromLatin1(kGrowthPinKey));
  if (!stored || stored->trimmed().isEmpty()) return std::nullopt;
  return stored->trimmed();
}

// No code removes the key; a blank one is stored as empty text, which readGrowthPin also reports
// as none.
void writeGrowthPin(Preferences& preferences, const std::optional<QString>& code) {
  if (code) {
    preferences.setValue(QString::fromLatin1(kGrowthPinKey), code->trimmed());
  } else {
    preferences.remove(QString::fromLatin1(kGrowthPinKey));
  }
}

}  // namespace vorlen::admin
