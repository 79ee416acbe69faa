#pragma once
// A UUID held as its lower-case 8-4-4-4-12 text.
#include <QHash>
#include <QString>
#include <optional>
#include <string_view>

namespace vorlen {

class Uuid {
 public:
  Uuid() = default;  // the nil UUID
  // Accepts the nil UUID, the all-f UUID, or 36 hex characters whose version digit is 0-8 and
  // whose variant digit is 8, 9, a or b; letters of either case. Returns nothing otherwise.
  static std::optional<Uuid> parse(QStringView text);
  // The same for UTF-8 text.
  static std::optional<Uuid> parseUtf8(std::string_view text);
  // Throws FormatError for text that parse() refuses.
  static Uuid fromText(QStringView text);
  // A fresh random version-4 UUID.
  static Uuid generate();

  const QString& text() const { return text_; }
  bool isNil() const;
  bool operator==(const Uuid&) const = default;
  bool operator<(const Uuid& o) const { return text_ < o.text_; }

 private:
  explicit Uuid(QString lowerText) : text_(std::move(lowerText)) {}
  QString text_ = QStringLiteral("00000000-0000-0000-0000-000000000000");
};

inline size_t qHash(const Uuid& u, size_t seed = 0) {
  return qHash(u.text(), seed);
}

// The random version-4 UUID that gives fresh ids their default.
Uuid generateUuidValue();

}  // namespace vorlen

template <>
struct std::hash<vorlen::Uuid> {
  size_t operator()(const vorlen::Uuid& u) const noexcept { return qHash(u.text()); }
};
