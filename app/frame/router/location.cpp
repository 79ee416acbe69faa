/*
 * Splits location texts into path and query and writes them back, with the percent coding both
 * directions need. Parsing cuts the text at its separators first and decodes the pieces
 * afterwards; building encodes each piece before joining, so separators inside a value survive the
 * round trip. A Location keeps the decoded pairs beside the raw query: parse leaves the raw text
 * as written, while the constructor derives it from the pairs.
 */
#include "frame/router/location.h"

#include <QStringDecoder>

namespace vorlen::router {

namespace {
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes escapes into bytes; with strict, a malformed escape fails the whole text.
std::optional<QByteArray> decodeEscapes(const QByteArray& in, bool strict) {
  // Collects bytes, not characters, since one character may span several escapes: "%C3%A9" is a
  // single letter once both bytes are there.
  QByteArray out;
  out.reserve(in.size());
  for (qsizetype i = 0; i < in.size(); ++i) {
    const char c = in[i];
    if (c == '%') {
      // Both digits must lie inside the text, so "%4" at the end counts as malformed.
      const int hi = i + 2 < in.size() ? hexValue(in[i + 1]) : -1;
      const int lo = i + 2 < in.size() ? hexValue(in[i + 2]) : -1;
      if (hi >= 0 && lo >= 0) {
        // For "%4A" this is 4 * 16 + 10 = 74, the letter "J".
        out.append(char(hi * 16 + lo));
        i += 2;
        continue;
      }
      if (strict) return std::nullopt;
    }
    // A malformed "%" is copied alone and the scan resumes right after it, so "%%41" gives "%A".
    out.append(c);
  }
  return out;
}

bool isUnreserved(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}
}  // namespace

QString encodeQueryComponent(const QString& text) {
  static const char hex[] = "0123456789ABCDEF";
  QString out;
  for (const char c : text.toUtf8()) {
    if (isUnreserved(c)) {
      out.append(QLatin1Char(c));
    } else if (c == ' ') {
      out.append(QLatin1Char('+'));
    } else {
      // Plain char may be signed; without the cast a byte such as 0xC3 could be negative and index
      // outside the digit table.
      const auto b = static_cast<unsigned char>(c);
      out.append(QLatin1Char('%')).append(QLatin1Char(hex[b >> 4])).append(QLatin1Char(hex[b & 15]));
    }
  }
  return out;
}

QString percentDecodeLenient(const QString& text) {
  // The dereference holds because decodeEscapes returns none in strict mode alone.
  return QString::fromUtf8(*decodeEscapes(text.toUtf8(), false));
}

QString decodeQueryComponent(const QString& text) {
  QString plus = text;
  // Has to come before the escapes are decoded, or an encoded plus would turn into a blank too:
  // "a+b%2Bc" gives "a b+c".
  plus.replace(QLatin1Char('+'), QLatin1Char(' '));
  return percentDecodeLenient(plus);
}

std::optional<QString> percentDecodeStrict(const QString& text) {
  const auto bytes = decodeEscapes(text.toUtf8(), true);
  if (!bytes) return std::nullopt;
  QStringDecoder decoder(QStringDecoder::Utf8);
  // The conversion to QString runs the decoder, so its error flag means something only after this
  // line.
  QString result = decoder(*bytes);
  if (decoder.hasError()) return std::nullopt;
  return result;
}

// Merges repeated names as parse does: a=1, b=2, a=3 becomes a=3, b=2.
Location::Location(QString path, QueryParameters query) : path_(std::move(path)) {
  for (auto& [name, value] : query) {
    bool replaced = false;
    for (auto& existing : query_) {
      if (existing.first == name) {
        existing.second = value;
        replaced = true;
      }
    }
    if (!replaced) query_.append({name, value});
  }
  // With an empty path the built text is "?a=3&b=2", and mid(1) drops the "?"; with no pairs it
  // stays empty.
  rawQuery_ = buildLocation(QString(), query_).mid(1);
}

Location Location::parse(const QString& text) {
  QString rest = text;
  // Cut first, so a "?" inside the fragment is not taken for the start of a query.
  if (const auto hash = rest.indexOf(QLatin1Char('#')); hash >= 0) rest.truncate(hash);
  Location location;
  const auto question = rest.indexOf(QLatin1Char('?'));
  location.path_ = question >= 0 ? rest.left(question) : rest;
  location.rawQuery_ = question >= 0 ? rest.mid(question + 1) : QString();
  for (const auto& part : location.rawQuery_.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
    // The first "=" divides, so "a=b=c" is the name "a" with the value "b=c".
    const auto equals = part.indexOf(QLatin1Char('='));
    const QString name = decodeQueryComponent(equals >= 0 ? part.left(equals) : part);
    const QString value = equals >= 0 ? decodeQueryComponent(part.mid(equals + 1)) : QString();
    bool replaced = false;
    for (auto& existing : location.query_) {
      if (existing.first == name) {
        existing.second = value;
        replaced = true;
      }
    }
    if (!replaced) location.query_.append({name, value});
  }
  return location;
}

std::optional<QString> Location::queryParameter(const QString& name) const {
  for (const auto& [key, value] : query_) {
    if (key == name) return value;
  }
  return std::nullopt;
}

// Returns a new location whose raw query is written afresh from the decoded pairs, so the other
// parameters may change spelling: "%7E" comes back as "~".
Location Location::withQueryParameter(const QString& name, const QString& value) const {
  QueryParameters query = query_;
  bool replaced = false;
  for (auto& existing : query) {
    if (existing.first == name) {
      existing.second = value;
      replaced = true;
    }
  }
  if (!replaced) query.append({name, value});
  return Location(path_, query);
}

QString Location::toString() const {
  return hasQuery() ? path_ + QLatin1Char('?') + rawQuery_ : path_;
}

// The path goes in as given, unencoded, and repeated names are not merged here.
QString buildLocation(const QString& path, const QueryParameters& query) {
  if (query.isEmpty()) return path;
  QStringList parts;
  for (const auto& [name, value] : query)
    parts << encodeQueryComponent(name) + QLatin1Char('=') + encodeQueryComponent(value);
  return path + QLatin1Char('?') + parts.join(QLatin1Char('&'));
}

}  // namespace vorlen::router
