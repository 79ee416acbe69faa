#pragma once
// An instant with microsecond precision, flagged UTC or local (QDateTime holds only milliseconds).
#include <QDateTime>
#include <QString>
#include <compare>
#include <cstdint>

namespace vorlen {

class Duration {
 public:
  constexpr Duration() = default;
  static constexpr Duration fromMicroseconds(qint64 us) { return Duration(us); }
  static constexpr Duration fromMilliseconds(qint64 ms) { return Duration(ms * 1000); }
  static constexpr Duration fromSeconds(qint64 s) { return Duration(s * 1000000); }
  constexpr qint64 microseconds() const { return us_; }
  // Whole milliseconds, rounded towards zero: the wire form of a time span.
  constexpr qint64 milliseconds() const { return us_ / 1000; }
  constexpr auto operator<=>(const Duration&) const = default;
  constexpr Duration operator+(Duration o) const { return Duration(us_ + o.us_); }
  constexpr Duration operator-(Duration o) const { return Duration(us_ - o.us_); }

 private:
  constexpr explicit Duration(qint64 us) : us_(us) {}
  qint64 us_ = 0;
};

class Timestamp {
 public:
  // Instants readable from milliseconds since 1970 lie within this many milliseconds of it.
  static constexpr qint64 kMaxMilliseconds = 8640000000000000LL;

  constexpr Timestamp() = default;
  static constexpr Timestamp fromMicroseconds(qint64 us, bool utc = true) { return Timestamp(us, utc); }
  // Throws RangeError naming "millisecondsSinceEpoch" outside +-kMaxMilliseconds.
  static Timestamp fromMilliseconds(qint64 ms, bool utc = true);
  // The RangeError of a millisecond count beyond the limit, naming the value as given.
  [[noreturn]] static void throwMillisecondsOutOfRange(const QString& given);
  static Timestamp now();
  static Timestamp fromQDateTime(const QDateTime& dt);

  // ISO-8601 text: "Z" or an offset gives UTC, no zone gives local time. Throws FormatError.
  static Timestamp parseIso(QStringView text);

  constexpr qint64 microsecondsSinceEpoch() const { return us_; }
  constexpr qint64 millisecondsSinceEpoch() const { return us_ >= 0 ? us_ / 1000 : -((-us_ + 999) / 1000); }
  constexpr bool isUtc() const { return utc_; }
  constexpr Timestamp toUtc() const { return Timestamp(us_, true); }
  constexpr Timestamp toLocal() const { return Timestamp(us_, false); }

  // ISO-8601 of the instant in UTC with a trailing Z; microsecond digits only when not zero.
  QString toIsoUtc() const;
  QDateTime toQDateTime() const;

  constexpr Timestamp operator+(Duration d) const { return Timestamp(us_ + d.microseconds(), utc_); }
  constexpr Duration operator-(Timestamp o) const { return Duration::fromMicroseconds(us_ - o.us_); }
  // Equal instants with the same flag compare equal, as the wire's reader builds them.
  constexpr bool operator==(const Timestamp&) const = default;
  constexpr std::strong_ordering operator<=>(const Timestamp& o) const { return us_ <=> o.us_; }

 private:
  constexpr Timestamp(qint64 us, bool utc) : us_(us), utc_(utc) {}
  qint64 us_ = 0;
  bool utc_ = true;
};

}  // namespace vorlen
