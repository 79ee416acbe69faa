#include "account/device_stores.h"

#include <QByteArray>
#include <QDebug>
#include <QStringDecoder>

namespace vorlen::account {

namespace {

bool isBlank(const std::optional<QString>& text) {
  return !text || text->trimmed().isEmpty();
}

const char* const kMethodNames[] = {"sms", "wechat", "password"};

// Strict Base64 of UTF-8; none for anything malformed.
std::optional<QString> decodeLegacyPassword(const QString& stored) {
  const auto decoded =
      QByteArray::fromBase64Encoding(stored.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded) return std::nullopt;
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8(*decoded);
  if (utf8.hasError()) return std::nullopt;
  return text;
}

}  // namespace

QString normalizePhone(const QString& phone) {
  return phone.trimmed().toLower();
}

QString SavedPhoneAccounts::keyOf(const QString& normalizedPhone, const char* suffix) {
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

QCoro::Task<void> SavedPhoneAccounts::removePassword(QString phone) {
  const QString key = keyOf(phone, ":password");
  co_await secure_->remove(key);
  prefs_->remove(key);
}

QCoro::Task<std::optional<SavedPhoneAccount>> SavedPhoneAccounts::load(QString phone) {
  phone = normalizePhone(phone);
  if (!listPhones().contains(phone)) co_return std::nullopt;
  const QString key = keyOf(phone, ":password");
  std::optional<QString> password = co_await secure_->read(key);
  if (!password) {
    // An older build kept the password in the preferences: moved into the key store once.
    if (const auto legacy = prefs_->getString(key)) {
      password = decodeLegacyPassword(*legacy);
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
  list.removeAll(phone);
  list.prepend(phone);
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
    co_await secure_->remove(key);
  }
  prefs_->remove(key);
  prefs_->remove(keyOf(phone, ":auth_user_id"));
}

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
  if (id.isEmpty()) {
    prefs_->remove(key);
  } else {
    prefs_->setValue(key, id);
  }
}

std::optional<LastLoginMethod> LastLoginMethodStore::read() const {
  try {
    const auto text = prefs_->getString(QString::fromLatin1(kKey));
    if (!text || text->isEmpty()) return std::nullopt;
    for (int i = 0; i < 3; ++i) {
      if (*text == QLatin1String(kMethodNames[i])) return LastLoginMethod(i);
    }
  } catch (const std::exception& e) {
    qWarning().noquote() << QStringLiteral("读取上次登录方式失败: ") + QString::fromUtf8(e.what());
  }
  return std::nullopt;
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
  emit LastLoginMethodChanges::instance().saved();
}

std::optional<QString> AgreementConsentStore::loadAcceptedVersion() const {
  return prefs_->getString(QString::fromLatin1(kAcceptedVersionKey));
}
void AgreementConsentStore::saveAcceptedVersion(const QString& version) {
  prefs_->setValue(QString::fromLatin1(kAcceptedVersionKey), version);
}
void AgreementConsentStore::cacheAgreementText(const QString& text) {
  prefs_->setValue(QString::fromLatin1(kAgreementTextKey), text);
}
void AgreementConsentStore::cacheChildrenPrivacyText(const QString& text) {
  prefs_->setValue(QString::fromLatin1(kChildrenTextKey), text);
}
std::optional<QString> AgreementConsentStore::loadCachedAgreementText() const {
  return prefs_->getString(QString::fromLatin1(kAgreementTextKey));
}
std::optional<QString> AgreementConsentStore::loadCachedChildrenPrivacyText() const {
  return prefs_->getString(QString::fromLatin1(kChildrenTextKey));
}

void AgreementConsentStore::clearAll() {
  static const char* const kKeys[] = {kAcceptedVersionKey,
                                      kAgreementTextKey,
                                      kChildrenTextKey,
                                      "minor_declaration_birth_date",
                                      "minor_declaration_is_guardian_consented",
                                      "minor_declaration_consent_type",
                                      "minor_declaration_agreement_version",
                                      "minor_declaration_declared_at"};
  try {
    for (const char* key : kKeys) prefs_->remove(QString::fromLatin1(key));
  } catch (const std::exception& e) {
    qWarning().noquote() << QStringLiteral("清除协议同意版本失败: ") + QString::fromUtf8(e.what());
  }
}

void AgreementConsentStore::applyConsent(bool accepted, const AppConfig& config) {
  if (!accepted) {
    clearAll();
    return;
  }
  saveAcceptedVersion(config.effectiveAgreementVersion());
  if (!isBlank(config.agreementText)) cacheAgreementText(*config.agreementText);
  if (!isBlank(config.childrenPrivacySectionText))
    cacheChildrenPrivacyText(*config.childrenPrivacySectionText);
}

QString AgreementConsentStore::resolveAgreementText(const AppConfig& config) const {
  if (!isBlank(config.agreementText)) return *config.agreementText;
  const auto cached = loadCachedAgreementText();
  if (!isBlank(cached)) return *cached;
  return builtInAgreementText();
}

QString AgreementConsentStore::resolveChildrenPrivacyText(const AppConfig& config) const {
  if (!isBlank(config.childrenPrivacySectionText)) return *config.childrenPrivacySectionText;
  const auto cached = loadCachedChildrenPrivacyText();
  if (!isBlank(cached)) return *cached;
  return builtInChildrenPrivacyText();
}

QString builtInChildrenPrivacyText() {
  return QStringLiteral(
      "十四之一、儿童个人信息保护专章（适用于不满 14 周岁的儿童）\n\n"
      "不满 14 周岁的儿童应在监护人同意下使用本应用。我们仅在监护人同意的范围内处理儿童的个人信息，"
      "并采取严格的保护措施；监护人可随时联系我们查阅、更正或删除儿童的个人信息。\n");
}

QString builtInAgreementText() {
  return QStringLiteral(
      "用户协议与隐私政策\n\n"
      "更新日期：2026-09-04\n\n"
      "欢迎使用 Vorlen。在使用本应用前，请仔细阅读本协议。您勾选同意并登录，即表示您已阅读并同意本协议。\n\n"
      "一、我们收集的信息：为完成登录，我们会处理您的手机号码与短信验证码。\n"
      "二、信息的使用：您的信息仅用于提供题谱学习与教学服务。\n"
      "十四之一、儿童个人信息保护专章（适用于不满 14 周岁的儿童）：不满 14 "
      "周岁的儿童应在监护人同意下使用本应用。\n");
}

QCoro::Task<bool> bindPasswordCacheToAccount(SavedPhoneAccounts& accounts, QString authUserId) {
  const auto phone = accounts.mostRecentPhone();
  if (!phone) co_return false;
  const auto saved = co_await accounts.load(*phone);
  if (!saved || !saved->remember || !saved->password || saved->password->isEmpty()) co_return false;
  accounts.bindAuthUserId(*phone, authUserId);
  co_return true;
}

QCoro::Task<void> clearPasswordCache(SavedPhoneAccounts& accounts) {
  if (const auto phone = accounts.mostRecentPhone()) co_await accounts.forgetPassword(*phone);
}

}  // namespace vorlen::account
