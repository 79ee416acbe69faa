#include "account/minor_declaration.h"

#include <QDebug>

#include "account/device_stores.h"
#include "runtime/value_io.h"

namespace vorlen::account {

Clock systemClock() {
  return [] { return Timestamp::now(); };
}

QDate localDateOf(Timestamp moment) {
  return moment.toQDateTime().toLocalTime().date();
}

Timestamp localMidnight(QDate date) {
  return Timestamp::fromQDateTime(QDateTime(date, QTime(0, 0), Qt::LocalTime)).toLocal();
}

QDate birthdayAtAge(QDate birthDate, int years) {
  const int year = birthDate.year() + years;
  if (birthDate.month() == 2 && birthDate.day() == 29 && !QDate::isLeapYear(year)) return QDate(year, 3, 1);
  return QDate(year, birthDate.month(), birthDate.day());
}

bool isUnderAge(QDate birthDate, int years, QDate today) {
  return today < birthdayAtAge(birthDate, years);
}

bool canSubmitUserType(const std::optional<QDate>& birthDate, bool guardianConsented,
                       std::optional<bool> isAuthor, QDate today) {
  if (!isAuthor || !birthDate || !birthDate->isValid()) return false;
  return guardianConsented || !isUnder14(*birthDate, today);
}

BirthDatePickerRange birthDatePickerRange(QDate today) {
  // Going back 18 years from 29 February lands on 1 March, as the birthday rule does.
  return {.initial = birthdayAtAge(today, -18), .first = QDate(1900, 1, 1), .last = today};
}

QString birthDateStoredText(QDate birthDate) {
  return birthDate.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("T00:00:00.000");
}

QString declaredAtStoredText(Timestamp moment) {
  return moment.toIsoUtc();
}

void AgreementConsentStore::saveMinorDeclaration(const MinorDeclarationRecord& record) {
  try {
    prefs_->setValue(QStringLiteral("minor_declaration_birth_date"), birthDateStoredText(record.birthDate));
    prefs_->setValue(QStringLiteral("minor_declaration_is_guardian_consented"), record.isGuardianConsented);
    prefs_->setValue(QStringLiteral("minor_declaration_consent_type"), wireNameText(record.consentType));
    prefs_->setValue(QStringLiteral("minor_declaration_agreement_version"), record.agreementVersion);
    prefs_->setValue(QStringLiteral("minor_declaration_declared_at"),
                     declaredAtStoredText(record.declaredAt));
  } catch (const std::exception& e) {
    qWarning().noquote() << QStringLiteral("保存未成年人自述留痕失败: ") + QString::fromUtf8(e.what());
  }
}

}  // namespace vorlen::account
