/*
 * Keeps sign-in data on the device, split over two stores: passwords go to the key store,
 * everything else to the preferences. Phone numbers are normalized before they enter a key or the
 * list, whose front is the most recent number; the password-cache tasks at the end act on that
 * front entry. Phone account operations let store failures through, while the consent store logs
 * them and carries on. Agreement texts fall back from the configuration to the cache to the
 * built-in text.
 */
#include "account/device_stores.h"

#include "account/legal_texts.h"
#include "frame/errors/app_error.h"

#include <QByteArray>
#include <QDebug>
#include <QStringDecoder>
#include <QUrl>
#include <type_traits>

namespace vorlen::account {

namespace {

// Missing, empty and whitespace-only text all count as blank.
bool isBlank(const std::optional<QString>& text) {
  return !text || text->trimmed().isEmpty();
}

// Indexed by int(method) in LastLoginMethodStore::save, so the order must follow the values of
// LastLoginMethod.
const char* const kMethodNames[] = {"sms", "wechat", "password"};

// Strict Base64 of UTF-8; none for anything malformed.
std::optional<QString> decodeLegacyPassword(const QString& stored) {
  const auto decoded =
      QByteArray::fromBase64Encoding(stored.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded) return std::nullopt;
  // Stateless makes a sequence cut off at the end an error instead of input held back for a next
  // call.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  // The decoder runs when its result is converted to QString, so hasError means something only
  // after this assignment.
  QString text = utf8(*decoded);
  if (utf8.hasError()) return std::nullopt;
  return text;
}

}  // namespace

QString normalizePhone(const QString& phone) {
  return phone.trimmed().toLower();
}

QString SavedPhoneAccounts::keyOf(const QString& normalizedPhone, const char* suffix) {
  // For the number "100" and ":password" this gives "phone_acct:100:password".
  return QString::fromLatin1(kKeyPrefix) + QLatin1Char(':') + normalizedPhone + QString::fromLatin1(suffix);
}

QStringList SavedPhoneAccounts::listPhones() const {
  return prefs_->getStringList(QString::fromLatin1(kListKey)).value_or(QStringList{});
}

std::optional<QString> SavedPhoneAccounts::mostRecentPhone() const {
  const QStringList list = listPhones();
  if (list.isEmpty()) return std::nullopt;
  return list.first();
}

// Expects a normalized number. The preferences are cleared too, because load would otherwise find
// an older build's copy there and move it back into the key store.
QCoro::Task<void> SavedPhoneAccounts::removePassword(QString phone) {
  const QString key = keyOf(phone, ":password");
  co_await secure_->remove(key);
  prefs_->remove(key);
}

QCoro::Task<std::optional<SavedPhoneAccount>> SavedPhoneAccounts::load(QString phone) {
  phone = normalizePhone(phone);
  // The list decides what is saved: a number outside it gives none, even if keys for it still
  // exist.
  if (!listPhones().contains(phone)) co_return std::nullopt;
  const QString key = keyOf(phone, ":password");
  std::optional<QString> password = co_await secure_->read(key);
  if (!password) {
    // An older build kept the password in the preferences: moved into the key store once.
    if (const auto legacy = prefs_->getString(key)) {
      password = decodeLegacyPassword(*legacy);
      // Written before the old copy is removed below, so a failing key store throws while that
      // copy still exists. A value that cannot be decoded is removed as well, and the account then
      // loads without a password.
      if (password) co_await secure_->write(key, *password);
    }
    prefs_->remove(key);
  }
  const bool remember = prefs_->getBool(keyOf(phone, ":remember")).value_or(false);
  co_return SavedPhoneAccount{.password = password, .remember = remember};
}

QCoro::Task<void> SavedPhoneAccounts::save(QString phone, QString password, bool remember) {
  phone = normalizePhone(phone);
  QStringList list = listPhones();
  // Removing first keeps each number in the list once: saving B into A, B, C gives B, A, C.
  list.removeAll(phone);
  list.prepend(phone);
  // With ten numbers stored, a new one makes eleven and the oldest falls out with its password,
  // flag and account id. The shortened list is stored only afterwards, so if the key store throws,
  // the dropped number is still listed and can be dropped by a later save.
  while (list.size() > kMaxEntries) {
    const QString dropped = list.takeLast();
    co_await removePassword(dropped);
    prefs_->remove(keyOf(dropped, ":remember"));
    prefs_->remove(keyOf(dropped, ":auth_user_id"));
  }
  prefs_->setValue(QString::fromLatin1(kListKey), list);
  prefs_->setValue(keyOf(phone, ":remember"), remember);
  const QString key = keyOf(phone, ":password");
  if (remember) {
    co_await secure_->write(key, password);
  } else {
    // Saving without remember also deletes a password remembered earlier.
    co_await secure_->remove(key);
  }
  prefs_->remove(key);
  // The account binding is dropped with each save; bindAuthUserId sets it again.
  prefs_->remove(keyOf(phone, ":auth_user_id"));
}

// The number keeps its place in the list, so it stays available without its password.
QCoro::Task<void> SavedPhoneAccounts::forgetPassword(QString phone) {
  phone = normalizePhone(phone);
  co_await removePassword(phone);
  prefs_->setValue(keyOf(phone, ":remember"), false);
  prefs_->remove(keyOf(phone, ":auth_user_id"));
}

void SavedPhoneAccounts::touch(const QString& rawPhone) {
  const QString phone = normalizePhone(rawPhone);
  QStringList list = listPhones();
  list.removeAll(phone);
  list.prepend(phone);
  prefs_->setValue(QString::fromLatin1(kListKey), list);
}

void SavedPhoneAccounts::bindAuthUserId(const QString& rawPhone, const QString& authUserId) {
  const QString key = keyOf(normalizePhone(rawPhone), ":auth_user_id");
  const QString id = authUserId.trimmed();
  // A blank id removes the binding instead of storing an empty one.
  if (id.isEmpty()) {
    prefs_->remove(key);
  } else {
    prefs_->setValue(key, id);
  }
}

std::optional<LastLoginMethod> LastLoginMethodStore::read() const {
  return app_state::readLastLoginMethod(prefs_);
}

LastLoginMethodChanges& LastLoginMethodChanges::instance() {
  static LastLoginMethodChanges changes;
  return changes;
}

void LastLoginMethodStore::save(LastLoginMethod method) {
  try {
    prefs_->setValue(QString::fromLatin1(kKey), QString::fromLatin1(kMethodNames[int(method)]));
  } catch (const std::exception& e) {
    qWarning().noquote() << QStringLiteral("保存上次登录方式失败: ") + QString::fromUtf8(e.what());
    return;
  }
  // Reached only after a successful write, so listeners that read the store again are not told of
  // a method that was not saved.
  emit LastLoginMethodChanges::instance().saved();
}

namespace {

// Every consent-store operation absorbs a failure of the preferences store in one log line.
template <class F>
auto logFailure(const char* prefix, F&& operation) -> decltype(operation()) {
  try {
    return operation();
  } catch (...) {
    qWarning().noquote() << QString::fromUtf8(prefix) +
                                errors::AppError::from(std::current_exception())->message();
  }
  // After a failure a load returns an empty optional, which callers cannot tell from a value never
  // stored; the resolve methods then go on to the built-in text.
  if constexpr (!std::is_void_v<decltype(operation())>) return {};
}

}  // namespace

std::optional<QString> AgreementConsentStore::loadAcceptedVersion() const {
  return logFailure("获取协议同意版本失败: ",
                    [this] { return prefs_->getString(QString::fromLatin1(kAcceptedVersionKey)); });
}
void AgreementConsentStore::saveAcceptedVersion(const QString& version) {
  logFailure("保存协议同意版本失败: ",
             [&] { prefs_->setValue(QString::fromLatin1(kAcceptedVersionKey), version); });
}
void AgreementConsentStore::cacheAgreementText(const QString& text) {
  logFailure("缓存协议文本失败: ", [&] { prefs_->setValue(QString::fromLatin1(kAgreementTextKey), text); });
}
void AgreementConsentStore::cacheChildrenPrivacyText(const QString& text) {
  logFailure("缓存儿童专章正文失败: ",
             [&] { prefs_->setValue(QString::fromLatin1(kChildrenTextKey), text); });
}
std::optional<QString> AgreementConsentStore::loadCachedAgreementText() const {
  return logFailure("获取协议文本缓存失败: ",
                    [this] { return prefs_->getString(QString::fromLatin1(kAgreementTextKey)); });
}
std::optional<QString> AgreementConsentStore::loadCachedChildrenPrivacyText() const {
  return logFailure("获取儿童专章正文缓存失败: ",
                    [this] { return prefs_->getString(QString::fromLatin1(kChildrenTextKey)); });
}

void AgreementConsentStore::clearAll() {
  // The accepted version comes first, so a sweep that stops at a later key has already withdrawn
  // the consent.
  static const char* const kKeys[] = {kAcceptedVersionKey,
                                      kAgreementTextKey,
                                      kChildrenTextKey,
                                      "minor_declaration_birth_date",
                                      "minor_declaration_is_guardian_consented",
                                      "minor_declaration_consent_type",
                                      "minor_declaration_agreement_version",
                                      "minor_declaration_declared_at"};
  // One after another: a failure stops the sweep, the keys after it stay.
  logFailure("清除协议同意版本失败: ", [this] {
    for (const char* key : kKeys) prefs_->remove(QString::fromLatin1(key));
  });
}

void AgreementConsentStore::applyConsent(bool accepted, const AppConfig& config) {
  if (!accepted) {
    clearAll();
    return;
  }
  saveAcceptedVersion(config.effectiveAgreementVersion());
  // A blank configured text leaves the cached copy as it is.
  if (!isBlank(config.agreementText)) cacheAgreementText(*config.agreementText);
  if (!isBlank(config.childrenPrivacySectionText))
    cacheChildrenPrivacyText(*config.childrenPrivacySectionText);
}

QString AgreementConsentStore::resolveAgreementText(const AppConfig& config) const {
  if (!isBlank(config.agreementText)) return *config.agreementText;
  const auto cached = loadCachedAgreementText();
  if (!isBlank(cached)) return *cached;
  return builtInAgreementText(config);
}

QString AgreementConsentStore::resolveChildrenPrivacyText(const AppConfig& config) const {
  if (!isBlank(config.childrenPrivacySectionText)) return *config.childrenPrivacySectionText;
  const auto cached = loadCachedChildrenPrivacyText();
  if (!isBlank(cached)) return *cached;
  return builtInChildrenPrivacyText(config);
}

std::optional<QString> resolvePrivacyPolicyUrl(const AppConfig& config) {
  const QString page = config.privacyPolicyUrl.value_or(QString()).trimmed();
  if (page.isEmpty()) return std::nullopt;
  if (page.startsWith(QLatin1String("http://")) || page.startsWith(QLatin1String("https://"))) return page;
  const QString support = config.supportUrl.value_or(QString()).trimmed();
  if (support.isEmpty()) return std::nullopt;
  const QUrl base(support, QUrl::StrictMode);
  const QUrl relative(page, QUrl::StrictMode);
  // Only an absolute support address says where a relative page lives.
  if (!base.isValid() || base.isRelative() || base.host().isEmpty() || !relative.isValid())
    return std::nullopt;
  // A page with a leading slash replaces the whole path of the support address, one without it
  // only the part after the last slash: against the path "/help/a", "/p" gives "/p" and "p" gives
  // "/help/p".
  return base.resolved(relative).toString();
}

// The accounts object is held by reference across the wait, so it must outlive the task. The
// result is true only when a binding was written.
QCoro::Task<bool> bindPasswordCacheToAccount(SavedPhoneAccounts& accounts, QString authUserId) {
  const auto phone = accounts.mostRecentPhone();
  if (!phone) co_return false;
  const auto saved = co_await accounts.load(*phone);
  // Without the remember flag or with an empty password there is no cached password to tie to an
  // account.
  if (!saved || !saved->remember || !saved->password || saved->password->isEmpty()) co_return false;
  accounts.bindAuthUserId(*phone, authUserId);
  co_return true;
}

QCoro::Task<void> clearPasswordCache(SavedPhoneAccounts& accounts) {
  // Only the most recent number is affected; passwords remembered for other numbers stay.
  if (const auto phone = accounts.mostRecentPhone()) co_await accounts.forgetPassword(*phone);
}

}  // namespace vorlen::account
