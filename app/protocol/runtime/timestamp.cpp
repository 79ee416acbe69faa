/*
 * Converts instants to calendar text and back with integer arithmetic on microseconds since
 * 1970-01-01 UTC. parseIso matches the text against one pattern, checks the fields, gets a day
 * number from daysFromCivil, adds the time of day and then takes off the written or the system's
 * offset. toIsoUtc goes the other way: it splits the count into days and a rest, and civilFromDays
 * gives the date. Day and millisecond limits are checked before the multiplications they guard,
 * since signed overflow is undefined.
 */
#include "timestamp.h"

#include <QRegularExpression>
#include <QTimeZone>

#include "errors.h"

namespace vorlen {
namespace {

constexpr qint64 kMicrosPerDay = 86400LL * 1000000LL;
// One day beyond the range on either side still leaves room for a time of day and an offset.
constexpr qint64 kMaxDays = Timestamp::kMaxMilliseconds / 86400000LL + 1;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
qint64 daysFromCivil(qint64 y, unsigned m, unsigned d) {
  // Years start in March here, so January and February belong to the year before and a leap day
  // comes last.
  y -= m <= 2;
  // Division truncates towards zero; subtracting 399 makes negative years round down, so -1 gives
  // era -1 and yoe 399.
  const qint64 era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = unsigned(y - era * 400);
  // With months counted from March = 0, (153 * month + 2) / 5 is the number of days before that
  // month: 31 for April, 61 for May.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 400 years have 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01. For
  // 1970-01-01 the era is 4 and doe is 135080: 584388 + 135080 - 719468 = 0.
  return era * 146097 + qint64(doe) - 719468;
}

// Inverse of daysFromCivil, with the same March-based year: the last line moves January and
// February back into the following civil year.
void civilFromDays(qint64 z, qint64& y, unsigned& m, unsigned& d) {
  z += 719468;
  const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = unsigned(z - era * 146097);
  // Takes out the leap days passed so far in the era, so that dividing by 365 gives the year.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = qint64(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y += m <= 2;
}

bool isLeap(qint64 y) {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

unsigned daysInMonth(qint64 y, unsigned m) {
  static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // m must be 1 to 12, as it indexes the table.
  return m == 2 && isLeap(y) ? 29 : kDays[m - 1];
}

// Rounds towards minus infinity, so instants before 1970 fall in the right day: -1 microsecond
// belongs to day -1, not day 0.
qint64 floorDiv(qint64 a, qint64 b) {
  return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// Offset of local time from UTC at a local wall-clock instant, in seconds.
qint64 localOffsetSeconds(qint64 localMicros) {
  const qint64 ms = floorDiv(localMicros, 1000);
  const QDateTime guess = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
  return QTimeZone::systemTimeZone().offsetFromUtc(guess);
}

[[noreturn]] void badFormat(QStringView text) {
  throw FormatError(QStringLiteral("Invalid date format %1").arg(text.toString()));
}

}  // namespace

Timestamp Timestamp::fromMilliseconds(qint64 ms, bool utc) {
  // Must precede the multiplication: at the limit, ms * 1000 is 8.64e18 and still fits in 64 bits.
  if (ms > kMaxMilliseconds || ms < -kMaxMilliseconds) throwMillisecondsOutOfRange(QString::number(ms));
  return Timestamp(ms * 1000, utc);
}

void Timestamp::throwMillisecondsOutOfRange(const QString& given) {
  throw RangeError(
      QStringLiteral("Invalid value: Not in inclusive range -%1..%1: %2 (millisecondsSinceEpoch)")
          .arg(kMaxMilliseconds)
          .arg(given));
}

Timestamp Timestamp::now() {
  return Timestamp(QDateTime::currentMSecsSinceEpoch() * 1000, false);
}

Timestamp Timestamp::fromQDateTime(const QDateTime& dt) {
  return Timestamp(dt.toMSecsSinceEpoch() * 1000, dt.timeSpec() == Qt::UTC);
}

// Digits below a millisecond are dropped, rounding down.
QDateTime Timestamp::toQDateTime() const {
  return QDateTime::fromMSecsSinceEpoch(millisecondsSinceEpoch(), utc_ ? Qt::UTC : Qt::LocalTime);
}

Timestamp Timestamp::parseIso(QStringView text) {
  // Groups: 1 to 3 date, 4 to 6 time, 7 fraction, 8 whole zone, 9 to 11 offset sign, hours and
  // minutes. Being static, the pattern is built once.
  static const QRegularExpression re(QStringLiteral(
      R"(^([+-]?\d{4,6})-?(\d\d)-?(\d\d)(?:[ T](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?( ?[zZ]| ?([-+])(\d\d)(?::?(\d\d))?)?)?$)"));
  const auto m = re.match(text.toString());
  if (!m.hasMatch()) badFormat(text);
  bool ok = true;
  const QString yearText = m.captured(1);
  const qint64 year = yearText.toLongLong(&ok);
  const unsigned month = m.captured(2).toUInt();
  const unsigned day = m.captured(3).toUInt();
  const unsigned hour = m.capturedLength(4) ? m.captured(4).toUInt() : 0;
  const unsigned minute = m.capturedLength(5) ? m.captured(5).toUInt() : 0;
  const unsigned second = m.capturedLength(6) ? m.captured(6).toUInt() : 0;
  // The month test has to come before daysInMonth, which relies on it; the short-circuit keeps
  // that order.
  if (!ok || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) || hour > 23 ||
      minute > 59 || second > 59) {
    badFormat(text);
  }
  // Six-digit years reach far past the range; their microseconds would not fit in 64 bits.
  const qint64 days = daysFromCivil(year, month, day);
  if (days > kMaxDays || days < -kMaxDays) badFormat(text);
  qint64 fraction = 0;
  if (m.capturedLength(7)) {
    // Scales the fraction to six digits: "5" becomes 500000, and "1234567" is cut to 123456.
    QString digits = m.captured(7).left(6);
    while (digits.size() < 6) digits.append(u'0');
    fraction = digits.toLongLong();
  }
  qint64 micros =
      days * kMicrosPerDay + (qint64(hour) * 3600 + qint64(minute) * 60 + second) * 1000000LL + fraction;
  if (m.capturedLength(8)) {
    if (m.capturedLength(9)) {
      const qint64 offset =
          m.captured(10).toLongLong() * 60 + (m.capturedLength(11) ? m.captured(11).toLongLong() : 0);
      // Local time is ahead of UTC by a positive offset, so it is subtracted: 12:00+02:00 is 10:00
      // UTC.
      micros -= (m.captured(9) == u"-" ? -offset : offset) * 60 * 1000000LL;
    }
    if (micros > kMaxMilliseconds * 1000 || micros < -kMaxMilliseconds * 1000) badFormat(text);
    return Timestamp(micros, true);
  }
  micros -= localOffsetSeconds(micros) * 1000000LL;
  if (micros > kMaxMilliseconds * 1000 || micros < -kMaxMilliseconds * 1000) badFormat(text);
  return Timestamp(micros, false);
}

QString Timestamp::toIsoUtc() const {
  const qint64 days = floorDiv(us_, kMicrosPerDay);
  qint64 rest = us_ - days * kMicrosPerDay;
  qint64 y;
  unsigned mo, d;
  civilFromDays(days, y, mo, d);
  const qint64 seconds = rest / 1000000;
  const qint64 micros = rest % 1000000;
  QString yearText;
  // Years of up to four digits are padded to four; larger ones get a sign and six digits, so 12024
  // is written +012024.
  if (y >= -9999 && y <= 9999) {
    yearText =
        QStringLiteral("%1%2").arg(y < 0 ? QStringLiteral("-") : QString()).arg(qAbs(y), 4, 10, QChar(u'0'));
  } else {
    yearText = QStringLiteral("%1%2").arg(y < 0 ? QChar(u'-') : QChar(u'+')).arg(qAbs(y), 6, 10, QChar(u'0'));
  }
  QString out = QStringLiteral("%1-%2-%3T%4:%5:%6.%7")
                    .arg(yearText)
                    .arg(mo, 2, 10, QChar(u'0'))
                    .arg(d, 2, 10, QChar(u'0'))
                    .arg(seconds / 3600, 2, 10, QChar(u'0'))
                    .arg((seconds / 60) % 60, 2, 10, QChar(u'0'))
                    .arg(seconds % 60, 2, 10, QChar(u'0'))
                    .arg(micros / 1000, 3, 10, QChar(u'0'));
  if (micros % 1000 != 0) out += QStringLiteral("%1").arg(micros % 1000, 3, 10, QChar(u'0'));
  out += u'Z';
  return out;
}

}  // namespace vorlen
