#include "account/registration.h"

#include "account/device_stores.h"
#include "account/first_use_manifesto.h"
#include "client_errors.h"

namespace vorlen::account {

const state::NotifierHolder<RegisterAuthorSelection> registerAuthorSelectionProvider(
    QStringLiteral("registerAuthorSelectionProvider"), state::Life::keepAlive);

NewUserOptions newUserOptionsFor(const UserTypeChoice& choice, QDate today, const QString& agreementVersion) {
  NewUserOptions options;
  options.agreementVersion = agreementVersion;
  const QString code = choice.inviteCode.trimmed();
  if (!code.isEmpty()) options.inviteCode = code;
  options.selfReportedBirthDate = localMidnight(choice.birthDate);
  options.isGuardianConsented = choice.guardianConsented && isUnder14(choice.birthDate, today);
  return options;
}

MinorDeclarationRecord declarationFor(const UserTypeChoice& choice, Timestamp now,
                                      const QString& agreementVersion) {
  const bool under14 = isUnder14(choice.birthDate, localDateOf(now));
  return {.birthDate = choice.birthDate,
          .isGuardianConsented = under14 && choice.guardianConsented,
          .consentType = under14 ? MinorConsentType::guardianConfirmed : MinorConsentType::selfDeclared,
          .agreementVersion = agreementVersion,
          .declaredAt = now.toUtc()};
}

QCoro::Task<std::optional<User>> submitUserType(AccountContext* context, UserTypeChoice choice, Clock clock) {
  const QString version = context->config.effectiveAgreementVersion();
  Preferences* preferences = context->preferences;
  const auto created = co_await context->user->addUser(
      choice.isAuthor, newUserOptionsFor(choice, localDateOf(clock()), version));
  AgreementConsentStore(preferences).saveMinorDeclaration(declarationFor(choice, clock(), version));
  co_return created;
}

std::optional<QString> registrationFailureMessage(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const WireException& e) {
    if (const auto* record = e.as<ServerException>()) return record->message;
  } catch (const ServerException& e) {
    return e.message;
  } catch (const ServerCallException& e) {
    return e.message();
  } catch (...) {
  }
  return std::nullopt;
}

namespace {
FirstUseManifestoCheck& manifestoCheckSlot() {
  static FirstUseManifestoCheck slot = [](QWidget* page, const User& user) {
    showFirstUseManifestoOnce(page, user);
  };
  return slot;
}
}  // namespace

void setFirstUseManifestoCheck(FirstUseManifestoCheck check) {
  manifestoCheckSlot() = std::move(check);
}

const FirstUseManifestoCheck& firstUseManifestoCheck() {
  return manifestoCheckSlot();
}

}  // namespace vorlen::account
