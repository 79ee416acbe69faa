/*
 * Reads and writes base values directly on JSON text, mostly without building a Json value first.
 * Readers peek at the token's kind, take it and convert it with the same helpers as value_io.cpp.
 * Tokens outside the forms handled here go to textFallback(), and the code after such a call
 * relies on it not returning. Errors thrown by the shared helpers pass through unchanged.
 */
#include "value_text.h"

#include <charconv>

namespace vorlen {

namespace {

using Kind = JsonTextReader::Kind;

// from_chars stops at the first character that does not fit, so the end is compared too: "12x"
// fails, as does a number out of N's range.
template <class N>
bool parseWhole(std::string_view text, N& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

// An integer that the JSON library holds as a 64-bit signed or unsigned integer within the signed range.
qint64 integerToken(JsonTextReader& in) {
  if (in.peek() != Kind::number) textFallback();
  const JsonTextReader::Number n = in.number();
  qint64 value = 0;
  // 9223372036854775808 is one past the signed limit and takes the fallback.
  if (!n.integer || !parseWhole(n.text, value)) textFallback();
  return value;
}

QString stringToken(JsonTextReader& in) {
  if (in.peek() != Kind::string) textFallback();
  return in.qstring();
}

}  // namespace

void writeText(JsonTextWriter& out, const QUrl& v) {
  out.string(v.toString(QUrl::FullyEncoded));
}

void writeText(JsonTextWriter& out, const QByteArray& v) {
  out.string(byteDataText(v));
}

qint64 readTextInt(JsonTextReader& in) {
  return integerToken(in);
}

double readTextDouble(JsonTextReader& in) {
  if (in.peek() != Kind::number) textFallback();
  const JsonTextReader::Number n = in.number();
  if (n.integer) {
    // As the library holds it: a 64-bit integer where one fits, else the nearest float.
    qint64 i = 0;
    // Signed first, then unsigned: 9223372036854775808 fits only the second, and
    // 18446744073709551616 fits neither and is parsed as a double below.
    if (parseWhole(n.text, i)) return double(i);
    std::uint64_t u = 0;
    if (parseWhole(n.text, u)) return double(u);
  }
  double value = 0;
  if (!parseWhole(n.text, value)) textFallback();
  return value;
}

bool readTextBool(JsonTextReader& in) {
  if (in.peek() == Kind::boolean) return in.boolean();
  const qint64 value = integerToken(in);
  if (value != 0 && value != 1) textFallback();
  return value == 1;
}

Timestamp readTextTimestamp(JsonTextReader& in) {
  // A number counts milliseconds and gives a UTC instant; stringToken deals with the remaining
  // kinds.
  if (in.peek() == Kind::number) return Timestamp::fromMilliseconds(integerToken(in));
  return Timestamp::parseIso(stringToken(in));
}

Uuid readTextUuid(JsonTextReader& in) {
  if (in.peek() != Kind::string) textFallback();
  const std::optional<Uuid> id = Uuid::parseUtf8(in.string());
  // A malformed UUID takes the fallback here, where readUuid would throw FormatError.
  if (!id) textFallback();
  return *id;
}

Duration readTextDuration(JsonTextReader& in) {
  return durationFromMilliseconds(integerToken(in));
}

QByteArray readTextByteData(JsonTextReader& in) {
  if (in.peek() != Kind::string) textFallback();
  const std::string_view text = in.string();
  return byteDataFromText(QByteArray(text.data(), qsizetype(text.size())));
}

QUrl readTextUri(JsonTextReader& in) {
  return uriFromText(stringToken(in));
}

BigInt readTextBigInt(JsonTextReader& in) {
  return BigInt::parse(stringToken(in));
}

Json readTextJson(JsonTextReader& in) {
  // Takes the text of one whole value, nested parts included, and has the general parser build the
  // Json from it.
  const std::string_view text = in.skipSpan();
  return parseJson(QByteArrayView(text.data(), qsizetype(text.size())));
}

}  // namespace vorlen
