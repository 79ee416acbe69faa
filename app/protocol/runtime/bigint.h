#pragma once
// An integer of any size, kept as its decimal text (the wire form).
#include <QString>

namespace vorlen {

struct BigInt {
  QString decimal;
  // Throws FormatError "Could not parse BigInt" for text that is not a whole number.
  static BigInt parse(const QString& text);
  bool operator==(const BigInt&) const = default;
};

}  // namespace vorlen
