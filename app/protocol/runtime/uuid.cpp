#include "uuid.h"

#include <QUuid>

#include "errors.h"

namespace vorlen {
namespace {

bool isHex(QChar c) {
  return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
}

}  // namespace

std::optional<Uuid> Uuid::parse(QStringView text) {
  if (text.size() != 36) return std::nullopt;
  const QString lower = text.toString().toLower();
  if (lower == QLatin1String("00000000-0000-0000-0000-000000000000") ||
      lower == QLatin1String("ffffffff-ffff-ffff-ffff-ffffffffffff")) {
    return Uuid(lower);
  }
  for (int i = 0; i < 36; ++i) {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? lower[i] != u'-' : !isHex(lower[i])) return std::nullopt;
  }
  const QChar version = lower[14];
  const QChar variant = lower[19];
  if (!(version >= u'0' && version <= u'8')) return std::nullopt;
  if (!(variant == u'8' || variant == u'9' || variant == u'a' || variant == u'b')) return std::nullopt;
  return Uuid(lower);
}

std::optional<Uuid> Uuid::parseUtf8(std::string_view text) {
  // A text that is not 36 bytes is not 36 ASCII characters, and nothing else can pass.
  if (text.size() != 36) return std::nullopt;
  char lower[36];
  for (int i = 0; i < 36; ++i) {
    const char c = text[size_t(i)];
    lower[i] = c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
  }
  const std::string_view l(lower, 36);
  const bool special =
      l == "00000000-0000-0000-0000-000000000000" || l == "ffffffff-ffff-ffff-ffff-ffffffffffff";
  if (!special) {
    for (int i = 0; i < 36; ++i) {
      const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
      const char c = lower[i];
      if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return std::nullopt;
    }
    if (!(lower[14] >= '0' && lower[14] <= '8')) return std::nullopt;
    if (!(lower[19] == '8' || lower[19] == '9' || lower[19] == 'a' || lower[19] == 'b')) return std::nullopt;
  }
  return Uuid(QString::fromLatin1(lower, 36));
}

Uuid Uuid::fromText(QStringView text) {
  if (auto u = parse(text)) return *u;
  throw FormatError(QStringLiteral("The provided UUID is invalid: %1").arg(text.toString()));
}

Uuid Uuid::generate() {
  // QUuid::createUuid gives a random version-4 UUID with the RFC 4122 variant.
  return Uuid(QUuid::createUuid().toString(QUuid::WithoutBraces).toLower());
}

bool Uuid::isNil() const {
  return text_ == QLatin1String("00000000-0000-0000-0000-000000000000");
}

Uuid generateUuidValue() {
  return Uuid::generate();
}

}  // namespace vorlen
