/*
 * Reads base values from parsed JSON and writes the ones whose text form needs more work. A reader
 * first checks the JSON kind and then converts, passing text on to parseIso, fromText,
 * byteDataFromText, uriFromText or BigInt::parse. Failures leave as exceptions: TypeError for most
 * wrong kinds, RangeError or FormatError for bad values, UnknownTypeError from readBool. The
 * functions that take bare text or a bare number are kept apart so that callers without a Json
 * value can share their rules.
 */
#include "value_io.h"

#include <limits>

namespace vorlen {

void throwKindMismatch(const Json& value, const QString& expected) {
  throw TypeError(
      QStringLiteral("type '%1' is not a subtype of type '%2'").arg(jsonKindName(value), expected));
}

// The view need not end in a zero byte, so its size is passed along.
void throwEnumRejected(std::string_view text, const char* enumName) {
  throw ArgumentError(
      QStringLiteral("Value \"%1\" cannot be converted to \"%2\"")
          .arg(QString::fromUtf8(text.data(), qsizetype(text.size())), QLatin1String(enumName)));
}

qint64 readInt(const Json& v) {
  if (v.is_number_integer() && !v.is_number_unsigned()) return v.get<qint64>();
  if (v.is_number_unsigned()) {
    const auto u = v.get<std::uint64_t>();
    // An unsigned value above 9223372036854775807 would turn negative in the conversion below.
    if (u > std::uint64_t(std::numeric_limits<qint64>::max())) {
      throw RangeError(QStringLiteral("Integer %1 does not fit in 64 bits").arg(u));
    }
    return qint64(u);
  }
  throwKindMismatch(v, QStringLiteral("int"));
}

double readDouble(const Json& v) {
  if (v.is_number_float()) return v.get<double>();
  // Unsigned is tested before integer because is_number_integer also holds for unsigned values,
  // and reading a large one as qint64 would change it.
  if (v.is_number_unsigned()) return double(v.get<std::uint64_t>());
  if (v.is_number_integer()) return double(v.get<qint64>());
  throwKindMismatch(v, QStringLiteral("double"));
}

QString readString(const Json& v) {
  if (!v.is_string()) throwKindMismatch(v, QStringLiteral("String"));
  return toQString(v.get_ref<const std::string&>());
}

// Besides true and false, the integers 1 and 0 are accepted, whether held signed or unsigned.
// Other integers and other kinds raise UnknownTypeError, not the TypeError of the neighbouring
// readers.
bool readBool(const Json& v) {
  if (v.is_boolean()) return v.get<bool>();
  if (v.is_number_integer()) {
    if (v.is_number_unsigned() ? v.get<std::uint64_t>() == 1 : v.get<qint64>() == 1) return true;
    if (!v.is_number_unsigned() && v.get<qint64>() == 0) return false;
    if (v.is_number_unsigned() && v.get<std::uint64_t>() == 0) return false;
    throw UnknownTypeError(QStringLiteral("Expected int to be 0 or 1, but got %1")
                               .arg(v.is_number_unsigned() ? QString::number(v.get<std::uint64_t>())
                                                           : QString::number(v.get<qint64>())));
  }
  throw UnknownTypeError(QStringLiteral("No deserialization found for type %1").arg(jsonKindName(v)));
}

Timestamp readTimestamp(const Json& v) {
  if (v.is_number_integer()) {
    // Tested while still unsigned: converted first, 18446744073709551615 would become -1 and pass
    // as one millisecond before 1970.
    if (v.is_number_unsigned() && v.get<std::uint64_t>() > std::uint64_t(Timestamp::kMaxMilliseconds)) {
      Timestamp::throwMillisecondsOutOfRange(QString::number(v.get<std::uint64_t>()));
    }
    return Timestamp::fromMilliseconds(v.get<qint64>());
  }
  if (!v.is_string()) throwKindMismatch(v, QStringLiteral("DateTime"));
  return Timestamp::parseIso(toQString(v.get_ref<const std::string&>()));
}

Uuid readUuid(const Json& v) {
  if (!v.is_string()) throwKindMismatch(v, QStringLiteral("UuidValue"));
  return Uuid::fromText(toQString(v.get_ref<const std::string&>()));
}

Duration readDuration(const Json& v) {
  if (!v.is_number_integer()) throwKindMismatch(v, QStringLiteral("Duration"));
  // readInt adds its own check, so an unsigned count beyond the signed range gives RangeError,
  // while a count too large for microseconds gives FormatError.
  return durationFromMilliseconds(readInt(v));
}

Duration durationFromMilliseconds(qint64 ms) {
  // Held in microseconds: a span whose microseconds do not fit in 64 bits is no span this program reads.
  constexpr qint64 kMaxMilliseconds = std::numeric_limits<qint64>::max() / 1000;
  if (ms > kMaxMilliseconds || ms < -kMaxMilliseconds) {
    throw FormatError(QStringLiteral("Duration out of range: %1 ms").arg(ms));
  }
  return Duration::fromMilliseconds(ms);
}

QByteArray readByteData(const Json& v) {
  if (!v.is_string()) throwKindMismatch(v, QStringLiteral("ByteData"));
  return byteDataFromText(QByteArray::fromStdString(v.get_ref<const std::string&>()));
}

QByteArray byteDataFromText(const QByteArray& text) {
  // decode('<base64>', 'base64')
  if (text.size() < 20)
    throw FormatError(QStringLiteral("ByteData text too short: %1").arg(QString::fromUtf8(text)));
  // Cuts by length: 8 characters of prefix and 12 of suffix, 20 in total. For "decode('AQI=',
  // 'base64')", 24 characters long, this leaves the 4 characters "AQI=", which decode to the bytes
  // 1 and 2. Exactly 20 characters give an empty array.
  const QByteArray inner = text.mid(8, text.size() - 20);
  auto decoded = QByteArray::fromBase64Encoding(inner, QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded) throw FormatError(QStringLiteral("Invalid base64 in ByteData"));
  return *decoded;
}

Json writeValue(const QByteArray& v) {
  return Json(byteDataText(v));
}

// Inverse of byteDataFromText; the prefix and suffix lengths there must match this text.
std::string byteDataText(const QByteArray& v) {
  return "decode('" + v.toBase64().toStdString() + "', 'base64')";
}

QUrl readUri(const Json& v) {
  if (!v.is_string()) throwKindMismatch(v, QStringLiteral("Uri"));
  return uriFromText(toQString(v.get_ref<const std::string&>()));
}

QUrl uriFromText(const QString& text) {
  // The empty text is the empty relative reference (QUrl calls an empty address invalid).
  if (text.isEmpty()) return QUrl();
  QUrl url(text, QUrl::StrictMode);
  if (!url.isValid()) throw FormatError(QStringLiteral("Invalid URI: %1").arg(url.errorString()));
  return url;
}

Json writeValue(const QUrl& v) {
  return Json(toStdString(v.toString(QUrl::FullyEncoded)));
}

BigInt readBigInt(const Json& v) {
  if (!v.is_string()) throwKindMismatch(v, QStringLiteral("BigInt"));
  return BigInt::parse(toQString(v.get_ref<const std::string&>()));
}

BigInt BigInt::parse(const QString& text) {
  QStringView digits = text;
  // Skips one sign at most, so "--1" fails on its second dash and a lone "-" fails as empty.
  if (digits.startsWith(u'-') || digits.startsWith(u'+')) digits = digits.mid(1);
  bool ok = !digits.isEmpty();
  // isDigit also holds for digits of other scripts, hence the ASCII bound.
  for (QChar c : digits) ok = ok && c.isDigit() && c.unicode() < 128;
  if (!ok) throw FormatError(QStringLiteral("Could not parse BigInt"));
  // A plus sign is dropped and a minus kept: "+12" is held as "12". Leading zeros stay as given.
  return BigInt{text.startsWith(u'+') ? text.mid(1) : text};
}

}  // namespace vorlen
