/*
 * Turns the parsed configuration object into an AppConfig, one key at a time, and supplies the
 * fallbacks for values that are absent or blank. Plain text keys are strict about their type,
 * while the two WeChat keys and the version policy take a lenient path through the helpers of
 * version_policy. Build-time values are put over the file's during parsing, so readers of the
 * result need not know where a value came from.
 */
#include "app_config.h"

#include "runtime/errors.h"

#ifndef VORLEN_WECHAT_APP_ID
// A value given by the build must be a quoted literal, because QStringLiteral below pastes it at
// compile time.
#define VORLEN_WECHAT_APP_ID ""
#endif
#ifndef VORLEN_WECHAT_UNIVERSAL_LINK
#define VORLEN_WECHAT_UNIVERSAL_LINK ""
#endif

namespace vorlen {

namespace {

// A missing key and a JSON null both give none. An empty or padded string is kept as it is, so
// callers that care about blanks check for them.
std::optional<QString> textOrNull(const Json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return std::nullopt;
  if (!it->is_string()) {
    throw TypeError(QStringLiteral("type '%1' is not a subtype of type 'String?' (config key '%2')")
                        .arg(jsonKindName(*it), QString::fromLatin1(key)));
  }
  return toQString(it->get<std::string>());
}

// A build value of only white space counts as unset and lets the file's value through, which may
// itself be none.
std::optional<QString> buildValueOr(const QString& buildValue, std::optional<QString> fileValue) {
  const QString trimmed = buildValue.trimmed();
  if (!trimmed.isEmpty()) return trimmed;
  return fileValue;
}

}  // namespace

const AppConfigBuildValues& appConfigBuildValues() {
  static const AppConfigBuildValues values{QStringLiteral(VORLEN_WECHAT_APP_ID),
                                           QStringLiteral(VORLEN_WECHAT_UNIVERSAL_LINK)};
  return values;
}

AppConfig AppConfig::fromJson(const Json& object) {
  if (!object.is_object()) {
    throw TypeError(QStringLiteral("config is a %1, not a Map").arg(jsonKindName(object)));
  }
  AppConfig c;
  c.apiUrl = textOrNull(object, "apiUrl");
  c.supportUrl = textOrNull(object, "supportUrl");
  c.alipayUniversalLink = textOrNull(object, "alipayUniversalLink");
  // Unlike textOrNull, trimmedTextMember does not throw on other types: a number 42 in the file
  // becomes the text 42.
  c.wechatAppId = buildValueOr(appConfigBuildValues().wechatAppId, trimmedTextMember(object, "wechatAppId"));
  c.wechatUniversalLink = buildValueOr(appConfigBuildValues().wechatUniversalLink,
                                       trimmedTextMember(object, "wechatUniversalLink"));
  c.agreementVersion = textOrNull(object, "agreementVersion");
  c.agreementText = textOrNull(object, "agreementText");
  c.childrenPrivacySectionText = textOrNull(object, "childrenPrivacySectionText");
  c.privacyPolicyUrl = textOrNull(object, "privacyPolicyUrl");
  c.makerLegalEntity = textOrNull(object, "makerLegalEntity");
  c.makerContactAddress = textOrNull(object, "makerContactAddress");
  c.makerCreditCode = textOrNull(object, "makerCreditCode");
  c.makerFilingNumber = textOrNull(object, "makerFilingNumber");
  c.operatorSiteUrl = textOrNull(object, "operatorSiteUrl");
  c.rechargeContractBody = textOrNull(object, "rechargeContractBody");
  c.reportEmail = textOrNull(object, "reportEmail");
  // A blank suffix stays none, so a reader that finds one set can rely on it having text.
  if (auto suffix = textOrNull(object, "objectStorageHostSuffix"); suffix && !suffix->trimmed().isEmpty()) {
    c.objectStorageHostSuffix = suffix->trimmed();
  }
  // A policy that is not an object is ignored instead of failing the load, and one that says
  // nothing is left as none.
  const auto policy = object.find("versionPolicy");
  if (policy != object.end() && policy->is_object()) {
    VersionPolicy parsed = VersionPolicy::fromJson(*policy);
    if (!parsed.isEmpty()) c.versionPolicy = std::move(parsed);
  }
  return c;
}

// Trimming serves only the blank test; a version with spaces around it is returned with them.
QString AppConfig::effectiveAgreementVersion() const {
  if (agreementVersion && !agreementVersion->trimmed().isEmpty()) return *agreementVersion;
  return kDefaultAgreementVersion;
}

QString AppConfig::effectiveReportEmail() const {
  if (reportEmail && !reportEmail->trimmed().isEmpty()) return *reportEmail;
  return QStringLiteral("report@vorlen.example");
}

}  // namespace vorlen
