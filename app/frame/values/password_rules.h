#pragma once
// The six rules an SMS password must meet before a form sends it.
#include <QString>

#include "frame/values/password_validation_state.h"

namespace vorlen::values {

// Which rules the text meets: at least 8 UTF-16 code units, an ASCII upper-case letter, a lower-case
// letter, a digit, a half-width symbol (the printable ASCII punctuation; the space is none), and nothing
// but printable half-width characters (space to tilde; the empty text fails this too).
PasswordValidationState checkPasswordRules(const QString& text);

// Before anything was typed: only the half-width rule shows as met.
inline constexpr PasswordValidationState kInitialPasswordValidation{.isAllAscii = true};

inline bool meetsAllPasswordRules(const PasswordValidationState& s) {
  return s.hasMinLength && s.hasUppercase && s.hasLowercase && s.hasDigits && s.hasSpecialChars &&
         s.isAllAscii;
}

}  // namespace vorlen::values
