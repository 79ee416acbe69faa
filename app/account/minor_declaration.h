#pragma once
// The minor protection rules of registration: ages from a self-reported birth date, when the user type
// may be submitted, the birth date picker's range, and the declaration kept on the device afterwards.
#include <QDate>
#include <QString>
#include <functional>
#include <optional>

#include "records.h"
#include "runtime/timestamp.h"

namespace vorlen::account {

// The moment "now"; tests put a fixed one in. Today's local date is derived from it.
using Clock = std::function<Timestamp()>;
Clock systemClock();
QDate localDateOf(Timestamp moment);
// The local midnight that starts the date.
Timestamp localMidnight(QDate date);

// The day the holder reaches `years`; a 29 February birthday falls on 1 March in years without one.
QDate birthdayAtAge(QDate birthDate, int years);
// True while the holder has not reached `years` full years on `today`; on the birthday they have.
bool isUnderAge(QDate birthDate, int years, QDate today);
inline bool isUnder14(QDate birthDate, QDate today) {
  return isUnderAge(birthDate, 14, today);
}
inline bool isUnder18(QDate birthDate, QDate today) {
  return isUnderAge(birthDate, 18, today);
}

// A role and a birth date are required; under 14 also the guardian's consent.
bool canSubmitUserType(const std::optional<QDate>& birthDate, bool guardianConsented,
                       std::optional<bool> isAuthor, QDate today);

// What the birth date picker offers: it opens 18 years back, from 1 January 1900 up to today.
struct BirthDatePickerRange {
  QDate initial;
  QDate first;
  QDate last;
};
BirthDatePickerRange birthDatePickerRange(QDate today);

// The record kept in the preferences after a successful registration.
struct MinorDeclarationRecord {
  QDate birthDate;
  bool isGuardianConsented = false;
  MinorConsentType consentType = MinorConsentType::selfDeclared;
  QString agreementVersion;
  Timestamp declaredAt;
};

// The stored forms: the local midnight without zone, and the moment in UTC ("...Z"), both with
// milliseconds.
QString birthDateStoredText(QDate birthDate);
QString declaredAtStoredText(Timestamp moment);

}  // namespace vorlen::account
