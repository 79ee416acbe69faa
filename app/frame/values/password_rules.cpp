/*
 * Checks a password in one pass, setting the character-class flags as characters meet them, while
 * the half-width flag works the other way and is cleared by a character outside the range.
 */
#include "frame/values/password_rules.h"

namespace vorlen::values {

namespace {

bool isHalfWidthSymbol(char16_t c) {
  return (c >= 0x21 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60) ||
         (c >= 0x7B && c <= 0x7E);
}

}  // namespace

PasswordValidationState checkPasswordRules(const QString& text) {
  PasswordValidationState s;
  s.hasMinLength = text.size() >= 8;
  // The loop can only clear this flag, so empty text must start as false.
  s.isAllAscii = !text.isEmpty();
  for (const QChar ch : text) {
    const char16_t c = ch.unicode();
    if (c >= u'A' && c <= u'Z') s.hasUppercase = true;
    if (c >= u'a' && c <= u'z') s.hasLowercase = true;
    if (c >= u'0' && c <= u'9') s.hasDigits = true;
    if (isHalfWidthSymbol(c)) s.hasSpecialChars = true;
    if (c < 0x20 || c > 0x7E) s.isAllAscii = false;
  }
  return s;
}

}  // namespace vorlen::values
