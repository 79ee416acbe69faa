/*
 * Checks and normalises UUID text. parse works on UTF-16 and parseUtf8 on bytes, and both must
 * accept the same texts, so a change to one rule belongs in both. The stored text is lower-case,
 * which lets equality, ordering and hashing compare it directly.
 */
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
  // Accepted ahead of the digit checks, which would refuse both: the nil text has variant 0, the
  // other has version f.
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

// Checks, lower-cases and widens in one pass, without a temporary string.
std::optional<Uuid> Uuid::parseUtf8(std::string_view text) {
  // A text that is not 36 bytes is not 36 ASCII characters, and nothing else can pass.
  if (text.size() != 36) return std::nullopt;
  QString lower(36, Qt::Uninitialized);
  char16_t* out = reinterpret_cast<char16_t*>(lower.data());
  // Each stays true while the hex digits seen so far are all 0, or all f; such texts skip the
  // version and variant tests below.
  bool zeros = true, fs = true;
  for (size_t i = 0; i < 36; ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (c != '-') return std::nullopt;
    } else {
      // Bytes of a multi-byte UTF-8 character fall outside these ranges and are refused here.
      if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return std::nullopt;
      zeros = zeros && c == '0';
      fs = fs && c == 'f';
    }
    out[i] = char16_t(c);
  }
  if (!zeros && !fs) {
    if (!(out[14] >= u'0' && out[14] <= u'8')) return std::nullopt;
    if (!(out[19] == u'8' || out[19] == u'9' || out[19] == u'a' || out[19] == u'b')) return std::nullopt;
  }
  return Uuid(std::move(lower));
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
