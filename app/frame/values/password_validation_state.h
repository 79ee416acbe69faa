#pragma once
// Which password rules a typed password meets. Equal when every rule flag is equal; the type is final,
// so only another PasswordValidationState can ever compare equal to one.
namespace vorlen::values {

struct PasswordValidationState final {
  bool hasMinLength = false;
  bool hasUppercase = false;
  bool hasLowercase = false;
  bool hasDigits = false;
  bool hasSpecialChars = false;
  bool isAllAscii = false;

  bool operator==(const PasswordValidationState&) const = default;
};

}  // namespace vorlen::values
