#pragma once
// What the sign-in pages keep on this device: the numbers used for password sign-in with their
// remembered passwords (those only in the key store), the last sign-in method and the agreement consent.
#include <qcoro/qcorotask.h>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

#include "frame/app_state/last_login_method.h"
#include "frame/config/app_config.h"
#include "frame/prefs/preferences.h"
#include "secure_store.h"

namespace vorlen::account {

struct MinorDeclarationRecord;

// Trimmed and lower-cased: the form used in keys and in the list.
QString normalizePhone(const QString& phone);

struct SavedPhoneAccount {
  std::optional<QString> password;
  bool remember = false;
  bool operator==(const SavedPhoneAccount&) const = default;
};

class SavedPhoneAccounts {
 public:
  static constexpr const char* kListKey = "phone_saved_accounts";
  static constexpr const char* kKeyPrefix = "phone_acct";
  static constexpr int kMaxEntries = 10;

  SavedPhoneAccounts(Preferences* preferences, SecureStore* secureStore)
      : prefs_(preferences), secure_(secureStore) {}

  static QString keyOf(const QString& normalizedPhone, const char* suffix);

  QStringList listPhones() const;
  std::optional<QString> mostRecentPhone() const;
  // Failures of the stores reach the caller.
  QCoro::Task<std::optional<SavedPhoneAccount>> load(QString phone);
  QCoro::Task<void> save(QString phone, QString password, bool remember);
  QCoro::Task<void> forgetPassword(QString phone);
  void touch(const QString& phone);
  void bindAuthUserId(const QString& phone, const QString& authUserId);

 private:
  QCoro::Task<void> removePassword(QString normalizedPhone);
  Preferences* prefs_;
  SecureStore* secure_;
};

using app_state::LastLoginMethod;

// Tells the views that show the last sign-in method that a new one was saved.
class LastLoginMethodChanges : public QObject {
  Q_OBJECT
 public:
  static LastLoginMethodChanges& instance();
 signals:
  void saved();
};

class LastLoginMethodStore {
 public:
  static constexpr const char* kKey = app_state::kLastLoginMethodKey;
  explicit LastLoginMethodStore(Preferences* preferences) : prefs_(preferences) {}
  std::optional<LastLoginMethod> read() const;
  // Announced through LastLoginMethodChanges.
  void save(LastLoginMethod method);

 private:
  Preferences* prefs_;
};

class AgreementConsentStore {
 public:
  static constexpr const char* kAcceptedVersionKey = "accepted_agreement_version";
  static constexpr const char* kAgreementTextKey = "cached_agreement_text";
  static constexpr const char* kChildrenTextKey = "cached_children_privacy_section_text";

  explicit AgreementConsentStore(Preferences* preferences) : prefs_(preferences) {}
  std::optional<QString> loadAcceptedVersion() const;
  void saveAcceptedVersion(const QString& version);
  void cacheAgreementText(const QString& text);
  void cacheChildrenPrivacyText(const QString& text);
  std::optional<QString> loadCachedAgreementText() const;
  std::optional<QString> loadCachedChildrenPrivacyText() const;
  // Consent, both cached texts and the minor's declaration.
  void clearAll();
  // The five minor_declaration_* keys, in their fixed order; a failure is logged and stops the writes.
  void saveMinorDeclaration(const MinorDeclarationRecord& record);
  bool isAcceptedAgreementVersion(const QString& version) const { return loadAcceptedVersion() == version; }
  // The consent switch of the sign-in forms.
  void applyConsent(bool accepted, const AppConfig& config);
  // Configured text, else the cached one, else the built-in agreement.
  QString resolveAgreementText(const AppConfig& config) const;
  // The same for the children's section.
  QString resolveChildrenPrivacyText(const AppConfig& config) const;

 private:
  Preferences* prefs_;
};

// The privacy policy page: privacyPolicyUrl trimmed when it is an http(s) address, else resolved
// against the trimmed supportUrl; none when either is empty or the support address does not parse.
std::optional<QString> resolvePrivacyPolicyUrl(const AppConfig& config);

// The password-cache guard's tasks (the guard's wiring runs them one after another): bind the most
// recent remembered number to the signed-in account, or forget its password on an account switch.
QCoro::Task<bool> bindPasswordCacheToAccount(SavedPhoneAccounts& accounts, QString authUserId);
QCoro::Task<void> clearPasswordCache(SavedPhoneAccounts& accounts);

}  // namespace vorlen::account
